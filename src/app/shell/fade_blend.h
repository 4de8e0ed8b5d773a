#pragma once
// The blend of the picture buttons' hover fade.

#include <QImage>

namespace tarnwick::app {

// One channel moved from a towards b by alpha/256: a + floor(alpha * (b - a) / 256).
constexpr int BlendChannel(int a, int b, int alpha) { return a + ((alpha * (b - a)) >> 8); }

// Every pixel of `from` blended towards `to` (same size) channel by channel.
QImage BlendTowards(const QImage& from, const QImage& to, int alpha);

}  // namespace tarnwick::app
