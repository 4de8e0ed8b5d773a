#include "imaging/effects.h"

#include <algorithm>
#include <array>
#include <random>

#include "imaging/color_depth.h"

namespace tarnwick::imaging {
namespace {

using Byte = std::uint8_t;

inline Byte Clamp(int v) { return static_cast<Byte>(std::clamp(v, 0, 255)); }

// Calls fn(b, g, r) with references to the channels of every pixel.
template <typename Fn>
void ForEachPixel(Picture& picture, Fn fn) {
  for (int y = 0; y < picture.height(); ++y) {
    Byte* p = picture.row(y).data();
    for (int x = 0; x < picture.width(); ++x, p += 3) fn(p[0], p[1], p[2]);
  }
}

void GrayScale(Picture& picture) {
  ForEachPixel(picture, [](Byte& b, Byte& g, Byte& r) {
    const auto grey = static_cast<Byte>((21 * r + 71 * g + 8 * b) / 100);
    b = g = r = grey;
  });
}

// Each channel against the same channel of the right-hand neighbour, read
// before it is replaced; the last pixel of a row has no neighbour.
void Emboss(Picture& picture) {
  const std::size_t bytes = static_cast<std::size_t>(picture.width()) * 3;
  for (int y = 0; y < picture.height(); ++y) {
    Byte* row = picture.row(y).data();
    for (std::size_t i = 0; i + 3 < bytes; ++i) {
      row[i] = static_cast<Byte>((row[i + 3] + (255 - row[i])) >> 1);
    }
    std::fill(row + (bytes - 3), row + bytes, Byte{127});
  }
}

void Invert(Picture& picture) {
  for (int y = 0; y < picture.height(); ++y) {
    for (Byte& v : picture.row(y)) v = static_cast<Byte>(255 - v);
  }
}

// One in-place pass over the four diagonal neighbours at distance d, rows
// visited bottom row first (the order of a bottom-up bitmap) and pixels left
// to right, so samples already visited in this pass give their new values.
// combine(centre, sum of the four) gives the new channel value.
template <typename Combine>
void DiagonalPass(Picture& picture, int d, Combine combine) {
  const int w = picture.width();
  const int h = picture.height();
  for (int y = h - 1; y >= 0; --y) {
    Byte* above = picture.row(std::max(y - d, 0)).data();
    Byte* below = picture.row(std::min(y + d, h - 1)).data();
    Byte* row = picture.row(y).data();
    for (int x = 0; x < w; ++x) {
      const int left = 3 * std::max(x - d, 0);
      const int right = 3 * std::min(x + d, w - 1);
      for (int c = 0; c < 3; ++c) {
        const int sum = above[left + c] + above[right + c] + below[left + c] + below[right + c];
        row[3 * x + c] = combine(row[3 * x + c], sum);
      }
    }
  }
}

void Blur(Picture& picture) {
  for (int d = 1; d <= 3; ++d) {
    DiagonalPass(picture, d, [](Byte, int sum) { return static_cast<Byte>(sum >> 2); });
  }
}

void Sharpen(Picture& picture) {
  DiagonalPass(picture, 1, [](Byte centre, int sum) { return Clamp((10 * centre - sum) / 6); });
}

void Noise(Picture& picture, std::uint32_t seed) {
  std::minstd_rand rng(seed);
  ForEachPixel(picture, [&rng](Byte& b, Byte& g, Byte& r) {
    // n uniform in 0..49 (multiply-shift of a 31-bit draw), offset -25..+24.
    const auto n = static_cast<int>((std::uint64_t{static_cast<std::uint32_t>(rng())} * 50) >> 31);
    const int d = n - 25;
    b = Clamp(b + d);
    g = Clamp(g + d);
    r = Clamp(r + d);
  });
}

// Screen blend of the picture with itself; the shift divides by 256.
void Brighten(Picture& picture) {
  static constexpr auto kTable = [] {
    std::array<Byte, 256> t{};
    for (int v = 0; v < 256; ++v) t[static_cast<std::size_t>(v)] = static_cast<Byte>(255 - (((255 - v) * (255 - v)) >> 8));
    return t;
  }();
  for (int y = 0; y < picture.height(); ++y) {
    for (Byte& v : picture.row(y)) v = kTable[v];
  }
}

// Keeps the channel at `keep` (0 blue, 1 green, 2 red) and zeroes the others.
void KeepChannel(Picture& picture, int keep) {
  ForEachPixel(picture, [keep](Byte& b, Byte& g, Byte& r) {
    if (keep != 0) b = 0;
    if (keep != 1) g = 0;
    if (keep != 2) r = 0;
  });
}

}  // namespace

void ApplyEffect(Picture& picture, std::string_view effect) {
  ApplyEffect(picture, effect, std::random_device{}());
}

void ApplyEffect(Picture& picture, std::string_view effect, std::uint32_t noise_seed) {
  if (effect == "Black/White") {
    // The GIF image takes indexed pictures as they are; give it colours to reduce.
    picture = RenderBlackAndWhite(picture.bitsPerPixel() == 24 ? picture : picture.toBgr24(),
                                  gif::DitherKind::NearestColor);
    return;
  }
  using Rule = void (*)(Picture&, std::uint32_t);
  static constexpr std::pair<std::string_view, Rule> kRules[] = {
      {"GrayScale", [](Picture& p, std::uint32_t) { GrayScale(p); }},
      {"Emboss", [](Picture& p, std::uint32_t) { Emboss(p); }},
      {"Invert", [](Picture& p, std::uint32_t) { Invert(p); }},
      {"Blur", [](Picture& p, std::uint32_t) { Blur(p); }},
      {"Sharpen", [](Picture& p, std::uint32_t) { Sharpen(p); }},
      {"Noise", [](Picture& p, std::uint32_t seed) { Noise(p, seed); }},
      {"Brighten", [](Picture& p, std::uint32_t) { Brighten(p); }},
      {"Red", [](Picture& p, std::uint32_t) { KeepChannel(p, 2); }},
      {"Green", [](Picture& p, std::uint32_t) { KeepChannel(p, 1); }},
      {"Blue", [](Picture& p, std::uint32_t) { KeepChannel(p, 0); }},
  };
  for (const auto& [name, rule] : kRules) {
    if (name != effect) continue;
    if (picture.empty()) return;
    if (picture.bitsPerPixel() != 24) picture = picture.toBgr24();
    rule(picture, noise_seed);
    return;
  }
}

}  // namespace tarnwick::imaging
