// The twelve effect icons: one sample picture shown as each effect turns it.
// These are small illustrations; the effects themselves are computed elsewhere.

#include <QPainter>
#include <QPainterPath>
#include <QRgb>

#include <algorithm>
#include <array>
#include <functional>

#include "app/shell/skin/skin.h"
#include "app/shell/skin/svg_picture.h"

namespace tarnwick::app::skin {
namespace {

constexpr int kSize = 32;

int Clamp(int v) { return std::clamp(v, 0, 255); }
int Grey(QRgb c) { return (qRed(c) * 77 + qGreen(c) * 151 + qBlue(c) * 28) >> 8; }

QImage MapPixels(QImage image, const std::function<QRgb(QRgb, int, int)>& f) {
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) row[x] = f(row[x], x, y);
  }
  return image;
}

// 3 x 3 kernel with clamped edges, divided by `divisor`, plus `bias`.
QImage Convolve(const QImage& source, const std::array<int, 9>& kernel, int divisor, int bias) {
  return MapPixels(source, [&](QRgb, int x, int y) {
    int r = 0, g = 0, b = 0;
    for (int k = 0; k < 9; ++k) {
      const QRgb c = source.pixel(std::clamp(x + k % 3 - 1, 0, kSize - 1), std::clamp(y + k / 3 - 1, 0, kSize - 1));
      r += kernel[k] * qRed(c);
      g += kernel[k] * qGreen(c);
      b += kernel[k] * qBlue(c);
    }
    return qRgb(Clamp(r / divisor + bias), Clamp(g / divisor + bias), Clamp(b / divisor + bias));
  });
}

QImage Apply(int effect, const QImage& s) {
  switch (effect) {
    case 1:  // Black/White
      return MapPixels(s, [](QRgb c, int, int) { return Grey(c) >= 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); });
    case 2:  // GrayScale
      return MapPixels(s, [](QRgb c, int, int) { const int v = Grey(c); return qRgb(v, v, v); });
    case 3: {  // Emboss
      const QImage grey = Apply(2, s);
      return Convolve(grey, {0, 0, 0, 0, 2, -2, 0, 0, 0}, 1, 127);
    }
    case 4:  // Invert
      return MapPixels(s, [](QRgb c, int, int) { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); });
    case 5:  // Blur
      return Convolve(Convolve(s, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0), {1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0);
    case 6:  // Sharpen
      return Convolve(s, {-1, -1, -1, -1, 12, -1, -1, -1, -1}, 4, 0);
    case 7: {  // Noise
      quint32 seed = 0x2545F491;
      return MapPixels(s, [&seed](QRgb c, int, int) {
        seed = seed * 1664525u + 1013904223u;
        const int d = int(seed >> 27) * 4 - 60;
        return qRgb(Clamp(qRed(c) + d), Clamp(qGreen(c) + d), Clamp(qBlue(c) + d));
      });
    }
    case 8:  // Brighten
      return MapPixels(s, [](QRgb c, int, int) {
        const auto screen = [](int v) { return 255 - (((255 - v) * (255 - v)) >> 8); };
        return qRgb(screen(qRed(c)), screen(qGreen(c)), screen(qBlue(c)));
      });
    case 9:
      return MapPixels(s, [](QRgb c, int, int) { return qRgb(qRed(c), 0, 0); });
    case 10:
      return MapPixels(s, [](QRgb c, int, int) { return qRgb(0, qGreen(c), 0); });
    case 11:
      return MapPixels(s, [](QRgb c, int, int) { return qRgb(0, 0, qBlue(c)); });
    default:  // None
      return s;
  }
}

// The picture in a rounded frame on the panels' card colour.
QImage Framed(const QImage& picture, int size) {
  QImage icon(size, size, QImage::Format_RGB32);
  icon.fill(QColor(0x1E, 0x24, 0x2E));
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath shape;
  const qreal radius = size / 6.0;
  shape.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), radius, radius);
  p.setClipPath(shape);
  p.drawImage(QRect(0, 0, size, size), picture);
  p.setClipping(false);
  p.setPen(QPen(QColor(255, 255, 255, 60), 1));
  p.drawPath(shape);
  return icon;
}

QImage Sample() {
  static const QImage picture =
      RenderSvg(QStringLiteral("effect_sample.svg"), kSize, kSize).convertToFormat(QImage::Format_RGB32);
  return picture;
}

}  // namespace

QImage EffectIcon(int index) {
  static std::array<QImage, kEffectCount> cache;
  if (index < 0 || index >= kEffectCount) return {};
  QImage& icon = cache[static_cast<std::size_t>(index)];
  if (icon.isNull()) icon = Framed(Apply(index, Sample()), kSize);
  return icon;
}

QImage EffectPlaceholder() {
  static const QImage picture = Framed(Sample(), 20);
  return picture;
}

}  // namespace tarnwick::app::skin
