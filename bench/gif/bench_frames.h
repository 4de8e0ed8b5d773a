// Index frames and pictures shared by the GIF benchmarks (550 x 400).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "gif/color_reduction.h"
#include "picture/picture.h"

namespace tarnwick::gif::bench {

inline constexpr int kWidth = 550;
inline constexpr int kHeight = 400;

// A movie-like still: soft gradients, a few shapes and a little grain; with
// `shift` the shapes move, as between two captured frames.
inline Picture TypicalPicture(int shift = 0) {
  Picture p(kWidth, kHeight, 24);
  std::mt19937 random(5);
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* row = p.row(y).data();
    for (int x = 0; x < kWidth; ++x) {
      const double dx = x - 275.0 - shift * 3, dy = y - 200.0;
      const double radial = std::sqrt(dx * dx + dy * dy);
      int r = static_cast<int>(120 + 100 * std::sin(radial / 40.0));
      int g = 40 + y * 200 / kHeight;
      int b = 200 - x * 150 / kWidth;
      if (x > 60 + shift * 4 && x < 200 + shift * 4 && y > 80 && y < 220) r = 250, g = 210, b = 30;
      if ((x - 400) * (x - 400) + (y - 300 + shift) * (y - 300 + shift) < 2500)
        r = 20, g = 20, b = 140;
      const int grain = static_cast<int>(random() % 7) - 3;
      row[3 * x] = static_cast<std::uint8_t>(std::clamp(b + grain, 0, 255));
      row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(g + grain, 0, 255));
      row[3 * x + 2] = static_cast<std::uint8_t>(std::clamp(r + grain, 0, 255));
    }
  }
  return p;
}

inline std::vector<std::uint8_t> NoiseFrame() {
  std::mt19937 random(1);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  for (auto& p : pixels) p = static_cast<std::uint8_t>(random() & 0xFF);
  return pixels;
}

inline std::vector<std::uint8_t> FlatFrame() {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth) * kHeight, 43);
}

// The typical picture as the "Good" quality reduces it (web palette, Floyd-Steinberg).
inline std::vector<std::uint8_t> WebFrame() {
  const Picture reduced = ReducePicture(TypicalPicture(), PaletteMode::PaletteWeb216,
                                        DitherKind::DiffuseFloydSteinberg);
  return std::vector<std::uint8_t>(reduced.bytes().begin(), reduced.bytes().end());
}

}  // namespace tarnwick::gif::bench
