// The lattice noise behind BitmapData.perlinNoise: 256 lattice points in an
// order shuffled by the seed, four sets of unit gradients drawn from the
// player's Park-Miller generator, a cubic fade between lattice points, and
// octaves summed at doubling frequencies. The arithmetic follows the player's
// step by step, so a seed gives its exact pixels.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tarnwick::swf::avm1 {

class Turbulence {
 public:
  explicit Turbulence(std::int32_t seed);

  struct Octaves {
    double freq_x = 0, freq_y = 0;  // 1 / base size, or 0
    bool fractal = false;           // signed sum; otherwise the sum of magnitudes
    bool stitch = false;            // repeat seamlessly over tile_w x tile_h
    double tile_w = 0, tile_h = 0;
    std::span<const std::array<double, 2>> offsets;  // one shift per octave, in pixels
  };
  // The sum over the octaves at pixel (x, y) with gradient set `set` (0..3):
  // about -1..1 for fractal noise, 0..1 otherwise.
  double at(int set, double x, double y, const Octaves& o) const;

 private:
  struct Stitch {
    std::int32_t width, height, wrap_x, wrap_y;
  };
  double lattice(int set, double x, double y, const Stitch* stitch) const;

  std::array<int, 256> order_{};
  std::array<std::array<std::array<double, 2>, 256>, 4> gradients_{};
};

}  // namespace tarnwick::swf::avm1
