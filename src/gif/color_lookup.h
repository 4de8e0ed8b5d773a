// Colour lookups: map a colour to a palette index (and that entry's colour).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "picture/picture.h"

namespace tarnwick::gif {

// The 216-colour web cube; a component maps to level (v + 3) div 51.
class TNetscapeColorLookup {
 public:
  TNetscapeColorLookup();
  int Lookup(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    return level_[r] * 36 + level_[g] * 6 + level_[b];
  }
  const Rgb& Color(int index) const { return palette_[static_cast<std::size_t>(index)]; }
  const std::vector<Rgb>& Palette() const { return palette_; }

 private:
  std::array<std::uint8_t, 256> level_{};
  std::vector<Rgb> palette_;
};

// Black and white by the luminance 77R + 150G + 29B against 127 * 256.
class TMonochromeLookup {
 public:
  int Lookup(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    return 77 * r + 150 * g + 29 * b > 32512 ? 1 : 0;
  }
  const Rgb& Color(int index) const { return palette_[static_cast<std::size_t>(index)]; }
  const std::vector<Rgb>& Palette() const { return palette_; }

 private:
  std::vector<Rgb> palette_{Rgb{0, 0, 0}, Rgb{255, 255, 255}};
};

// Any palette, with a cache of one index per 5-5-5 bit colour cell. Each
// palette entry first claims its own cell (lower indices first); any other
// cell takes the nearest entry (sum of absolute differences, lowest index on
// ties) for the first colour looked up in it and keeps that answer.
class TFastColorLookup {
 public:
  explicit TFastColorLookup(std::vector<Rgb> palette);
  int Lookup(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::int16_t& cell =
        cache_[static_cast<std::size_t>((r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10))];
    if (cell < 0) cell = static_cast<std::int16_t>(Nearest(r, g, b));
    return cell;
  }
  const Rgb& Color(int index) const { return palette_[static_cast<std::size_t>(index)]; }
  const std::vector<Rgb>& Palette() const { return palette_; }

 private:
  int Nearest(int r, int g, int b) const;

  std::vector<Rgb> palette_;
  std::vector<std::int16_t> cache_;  // -1: unset
};

}  // namespace tarnwick::gif
