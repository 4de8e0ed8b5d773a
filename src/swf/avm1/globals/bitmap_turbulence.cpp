/*
 * Makes repeatable gradient noise from a seed. The constructor fills a gradient table and a
 * shuffled order table from one random sequence, and the other methods only read them. at() sums
 * one lattice() value per octave, doubling the frequency and halving the weight each time, and
 * lattice() blends the gradients at the four corners of a cell. With stitching, at() fits the
 * frequencies to the tile and lattice() wraps cells at its far edges.
 */
#include "swf/avm1/globals/bitmap_turbulence.h"

#include <cmath>
#include <limits>

namespace tarnwick::swf::avm1 {
namespace {

constexpr std::int64_t kModulus = 2147483647;  // 2^31 - 1
constexpr std::int32_t kLatticeShift = 4096;   // keeps coordinates positive before truncation

// Truncation toward zero, saturating, NaN as 0.
std::int32_t truncated(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// Two's complement arithmetic of the player's 32-bit integers.
std::int32_t wrapped(std::int64_t v) {
  // 2147483647 + 1 becomes -2147483648 instead of overflowing.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

double fade(double t) { return t * t * (3. - 2. * t); }
double mix(double t, double a, double b) { return a + t * (b - a); }

// For stitching, the frequency nearer (by ratio) to one that fits a whole
// number of cells in `size`.
double fitted(double freq, double size, double floor_freq) {
  // Zero would end in a division by zero below. With size 100 and both frequencies 0.024, low is
  // 0.02 and high 0.03; the ratio 1.2 is less than 1.25, so low wins.
  if (freq == 0) return freq;
  const double low = std::floor(size * floor_freq) / size, high = std::ceil(size * freq) / size;
  return freq / low < high / freq ? low : high;
}

}  // namespace

Turbulence::Turbulence(std::int32_t seed) {
  std::int64_t state = seed;
  // Seeds end up between 1 and kModulus - 1: 0 becomes 1 and -5 becomes 6. A state of 0 would stay
  // 0 for good.
  if (state <= 0) state = -(state % (kModulus - 1)) + 1;
  if (state > kModulus - 1) state = kModulus - 1;
  auto next = [&state] { return state = state * 16807 % kModulus; };
  for (auto& set : gradients_) {
    for (auto& g : set) {
      for (double& c : g) c = static_cast<double>(next() % 512 - 256) / 256;
      const double length = std::sqrt(g[0] * g[0] + g[1] * g[1]);
      g[0] /= length;
      g[1] /= length;
    }
  }
  for (int i = 0; i < 256; ++i) order_[static_cast<std::size_t>(i)] = i;
  // The shuffle continues the sequence the gradients drew from, so changing the order or number of
  // draws changes the noise for a given seed.
  for (std::size_t i = 255; i > 0; --i)
    std::swap(order_[i], order_[static_cast<std::size_t>(next() % 256)]);
}

double Turbulence::lattice(int set, double x, double y, const Stitch* stitch) const {
  const double tx = x + kLatticeShift, ty = y + kLatticeShift;
  std::int32_t x0 = truncated(tx), y0 = truncated(ty);
  std::int32_t x1 = wrapped(std::int64_t{x0} + 1), y1 = wrapped(std::int64_t{y0} + 1);
  const double rx0 = tx - x0, ry0 = ty - y0;
  const double rx1 = rx0 - 1, ry1 = ry0 - 1;
  if (stitch) {
    // The distances to the corners are already taken, so wrapping changes only which gradients are
    // picked. With width 3 wrap_x is 4099, and corner 4099 goes back to 4096.
    if (x0 >= stitch->wrap_x) x0 = wrapped(std::int64_t{x0} - stitch->width);
    if (x1 >= stitch->wrap_x) x1 = wrapped(std::int64_t{x1} - stitch->width);
    if (y0 >= stitch->wrap_y) y0 = wrapped(std::int64_t{y0} - stitch->height);
    if (y1 >= stitch->wrap_y) y1 = wrapped(std::int64_t{y1} - stitch->height);
  }
  auto pick = [this](int i) { return order_[static_cast<std::size_t>(i & 255)]; };
  const int i = pick(x0), j = pick(x1);
  const auto& g = gradients_[static_cast<std::size_t>(set)];
  auto dot = [&g](int cell, double dx, double dy) {
    const auto& q = g[static_cast<std::size_t>(cell)];
    return dx * q[0] + dy * q[1];
  };
  const double sx = fade(rx0), sy = fade(ry0);
  // A corner's gradient is picked by x first, then by y added to that result; pick masks sums
  // above 255.
  const double top =
      mix(sx, dot(pick(i + (y0 & 255)), rx0, ry0), dot(pick(j + (y0 & 255)), rx1, ry0));
  const double bottom =
      mix(sx, dot(pick(i + (y1 & 255)), rx0, ry1), dot(pick(j + (y1 & 255)), rx1, ry1));
  return mix(sy, top, bottom);
}

double Turbulence::at(int set, double x, double y, const Octaves& o) const {
  double freq_x = o.freq_x, freq_y = o.freq_y;
  Stitch stitch{};
  if (o.stitch) {
    // The player takes the lower choice of the vertical frequency from the
    // fitted horizontal one.
    freq_x = fitted(freq_x, o.tile_w, freq_x);
    freq_y = fitted(freq_y, o.tile_h, freq_x);
    stitch.width = truncated(o.tile_w * freq_x + 0.5);
    stitch.height = truncated(o.tile_h * freq_y + 0.5);
    stitch.wrap_x = wrapped(std::int64_t{kLatticeShift} + stitch.width);
    stitch.wrap_y = wrapped(std::int64_t{kLatticeShift} + stitch.height);
  }
  double sum = 0, ratio = 1;
  for (const auto& shift : o.offsets) {
    const double n = lattice(set, (x + shift[0]) * freq_x * ratio, (y + shift[1]) * freq_y * ratio,
                             o.stitch ? &stitch : nullptr);
    // Fractal noise keeps its sign, otherwise the absolute value is added. With no octaves the sum
    // stays 0.
    sum += (o.fractal ? n : std::fabs(n)) / ratio;
    ratio *= 2;
    stitch.width = wrapped(std::int64_t{stitch.width} * 2);
    stitch.height = wrapped(std::int64_t{stitch.height} * 2);
    // Doubles the width but not the shift inside it: for width 3, 4099 * 2 - 4096 = 4102, which is
    // 4096 + 6.
    stitch.wrap_x = wrapped(std::int64_t{stitch.wrap_x} * 2 - kLatticeShift);
    stitch.wrap_y = wrapped(std::int64_t{stitch.wrap_y} * 2 - kLatticeShift);
  }
  return sum;
}

}  // namespace tarnwick::swf::avm1
