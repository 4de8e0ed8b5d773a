/*
 * Measures and shows how far a rendered picture is from the expected one. One function gives an
 * overall verdict, one lists differing pixels as text, and one draws both pictures beside their
 * difference. They read pixels as four bytes, blue, green, red and alpha, so the inputs need 32
 * bits per pixel; only the first function checks that.
 */
#include "tools/fidelity/compare.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tarnwick::fidelity {

Comparison compare(const Picture& expected, const Picture& actual, const std::vector<Check>& checks) {
  Comparison result;
  // Despite its name, this also requires both pictures to have 32 bits per pixel. When it is
  // false, the other results keep their initial values.
  result.same_size = expected.width() == actual.width() && expected.height() == actual.height() &&
                     expected.bitsPerPixel() == 32 && actual.bitsPerPixel() == 32;
  if (!result.same_size) return result;
  std::vector<std::int64_t> outliers(checks.size(), 0);
  for (int y = 0; y < expected.height(); ++y) {
    const auto e = expected.row(y);
    const auto a = actual.row(y);
    for (int x = 0; x < expected.width(); ++x) {
      int colour_max = 0;
      for (int k = 0; k < 4; ++k) {
        const int d = std::abs(int{e[4 * x + k]} - int{a[4 * x + k]});
        // Alpha is left out here, so a difference in alpha alone does not make a pixel far, though
        // it still counts for the maximum and the checks.
        if (k < 3) colour_max = std::max(colour_max, d);
        result.max_difference = std::max(result.max_difference, d);
        for (std::size_t c = 0; c < checks.size(); ++c) {
          // Outliers are counted per channel, not per pixel: one pixel with all four channels off
          // adds 4.
          if (d > checks[c].tolerance) ++outliers[c];
        }
      }
      if (colour_max > kNearTolerance) ++result.far_pixels;
    }
  }
  result.strict = true;
  for (std::size_t c = 0; c < checks.size(); ++c) {
    // All checks must hold, and reaching the limit exactly still passes. With no checks the result
    // is strict.
    if (outliers[c] > checks[c].max_outliers) result.strict = false;
  }
  const double pixels = static_cast<double>(expected.width()) * expected.height();
  // With a share of 0.75, for example, a 10 x 10 picture could have up to 25 far pixels.
  result.near = static_cast<double>(result.far_pixels) <= (1.0 - kNearShare) * pixels;
  return result;
}

std::vector<std::string> differingPixels(const Picture& expected, const Picture& actual, int tolerance,
                                         int limit) {
  std::vector<std::string> lines;
  // Only the area common to both pictures is scanned, row by row from the top, so `limit` keeps
  // the first differences found.
  const int w = std::min(expected.width(), actual.width()), h = std::min(expected.height(), actual.height());
  for (int y = 0; y < h && static_cast<int>(lines.size()) < limit; ++y) {
    const auto e = expected.row(y);
    const auto a = actual.row(y);
    for (int x = 0; x < w && static_cast<int>(lines.size()) < limit; ++x) {
      const std::size_t i = 4 * static_cast<std::size_t>(x);
      bool differs = false;
      for (std::size_t k = 0; k < 4; ++k) differs = differs || std::abs(int{e[i + k]} - int{a[i + k]}) > tolerance;
      if (!differs) continue;
      // Stored blue, green, red, alpha; shown red, green, blue, alpha.
      char text[96];
      std::snprintf(text, sizeof text, "%d,%d expected %d %d %d %d ours %d %d %d %d", x, y, e[i + 2], e[i + 1],
                    e[i], e[i + 3], a[i + 2], a[i + 1], a[i], a[i + 3]);
      lines.emplace_back(text);
    }
  }
  return lines;
}

Picture sideBySide(const Picture& expected, const Picture& actual) {
  const int w = std::max(expected.width(), actual.width());
  const int h = std::max(expected.height(), actual.height());
  // Three panels of equal width: expected, actual, difference. The output has 3 bytes per pixel,
  // so alpha is dropped.
  Picture out(3 * w, h, 24);
  auto pixel = [](const Picture& p, int x, int y, int k) -> int {
    // Points outside the smaller picture count as black, so its missing area shows up in the
    // difference panel.
    if (x >= p.width() || y >= p.height()) return 0;
    return p.row(y)[static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(k)];
  };
  for (int y = 0; y < h; ++y) {
    auto row = out.row(y);
    for (int x = 0; x < w; ++x) {
      for (int k = 0; k < 3; ++k) {
        const int e = pixel(expected, x, y, k), a = pixel(actual, x, y, k);
        row[3 * static_cast<std::size_t>(x) + k] = static_cast<std::uint8_t>(e);
        row[3 * static_cast<std::size_t>(x + w) + k] = static_cast<std::uint8_t>(a);
        // Differences are multiplied by 4 to make small ones visible: 10 becomes 40, and 64 or
        // more reaches the cap of 255.
        row[3 * static_cast<std::size_t>(x + 2 * w) + k] = static_cast<std::uint8_t>(std::min(255, 4 * std::abs(e - a)));
      }
    }
  }
  return out;
}

}  // namespace tarnwick::fidelity
