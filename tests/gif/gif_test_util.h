// Small builders shared by the GIF unit tests.
#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <vector>

#include "gif/gif_image.h"
#include "picture/picture.h"

namespace tarnwick::gif::testing {

inline std::vector<std::uint8_t> Pixels(const TGIFSubImage& frame) {
  return {frame.Data().begin(), frame.Data().end()};
}

inline std::vector<std::uint8_t> SaveToBytes(const TGIFImage& image) {
  std::ostringstream stream;
  image.SaveToStream(stream);
  const std::string s = stream.str();
  return {s.begin(), s.end()};
}

// An 8-bit picture with the given colour table and row-major indices.
inline Picture IndexedPicture(int width, int height, std::vector<Rgb> palette,
                              const std::vector<std::uint8_t>& indices) {
  Picture p(width, height, 8);
  p.setPalette(std::move(palette));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      p.setIndex(x, y, indices[static_cast<std::size_t>(y * width + x)]);
  }
  return p;
}

// A 24-bit picture whose pixel (x, y) has the colour color(x, y).
inline Picture RgbPicture(int width, int height, const std::function<Rgb(int, int)>& color) {
  Picture p(width, height, 24);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = p.row(y).data();
    for (int x = 0; x < width; ++x) {
      const Rgb c = color(x, y);
      row[3 * x] = c.b;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.r;
    }
  }
  return p;
}

inline Picture SolidPicture(int width, int height, Rgb color) {
  return RgbPicture(width, height, [color](int, int) { return color; });
}

}  // namespace tarnwick::gif::testing
