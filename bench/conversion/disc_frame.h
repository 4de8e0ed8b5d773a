// A synthetic movie frame for the conversion benchmarks: a gradient with a
// disc at (cx, cy), as a 24-bit picture.
#pragma once

#include <cmath>
#include <cstdint>

#include "picture/picture.h"

namespace tarnwick::conversion {

inline Picture DiscFrame(int width, int height, double cx, double cy) {
  Picture picture(width, height, 24);
  for (int y = 0; y < height; ++y) {
    auto row = picture.row(y);
    for (int x = 0; x < width; ++x) {
      const bool disc = std::hypot(x - cx, y - cy) < 50;
      row[3 * x] = static_cast<std::uint8_t>(disc ? 40 : 255 * y / height);
      row[3 * x + 1] = static_cast<std::uint8_t>(disc ? 200 : 128);
      row[3 * x + 2] = static_cast<std::uint8_t>(disc ? 240 : 255 * x / width);
    }
  }
  return picture;
}

}  // namespace tarnwick::conversion
