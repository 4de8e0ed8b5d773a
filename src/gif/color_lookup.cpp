/*
 * Builds the tables behind two lookups: the web cube fills its own completely, while a given
 * palette only seeds a cache that Lookup completes through Nearest.
 */
#include "gif/color_lookup.h"

#include <cstdlib>
#include <stdexcept>

namespace tarnwick::gif {

TNetscapeColorLookup::TNetscapeColorLookup() {
  // Each level starts three below its multiple of 51: 47 gives 0, 48 gives 1 and 255 gives 5.
  for (int v = 0; v < 256; ++v)
    level_[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>((v + 3) / 51);
  palette_.reserve(216);
  // Red outermost and blue innermost puts each colour at the index Lookup computes, 36r + 6g + b.
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        palette_.push_back(Rgb{static_cast<std::uint8_t>(51 * r), static_cast<std::uint8_t>(51 * g),
                               static_cast<std::uint8_t>(51 * b)});
      }
    }
  }
}

TFastColorLookup::TFastColorLookup(std::vector<Rgb> palette)
    : palette_(std::move(palette)), cache_(32768, -1) {
  if (palette_.empty() || palette_.size() > 256) {
    throw std::invalid_argument("a colour lookup needs 1 to 256 palette entries");
  }
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    const Rgb& c = palette_[i];
    std::int16_t& cell =
        cache_[static_cast<std::size_t>((c.r >> 3) | ((c.g >> 3) << 5) | ((c.b >> 3) << 10))];
    // Entries (0,0,0) and (7,7,7) share cell 0, so the earlier one answers even for the later
    // one's exact colour.
    if (cell < 0) cell = static_cast<std::int16_t>(i);
  }
}

int TFastColorLookup::Nearest(int r, int g, int b) const {
  int best = 0;
  int bestDistance = 1 << 30;
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    const Rgb& c = palette_[i];
    const int distance = std::abs(c.r - r) + std::abs(c.g - g) + std::abs(c.b - b);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace tarnwick::gif
