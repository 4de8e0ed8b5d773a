// BitmapData operations driven by a seed: noise, pixelDissolve and
// perlinNoise. The generator is the player's: a Park-Miller "minimal
// standard" sequence, so a seed gives the player's own pixels.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/bitmap_data.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

class SeededRandom {
 public:
  explicit SeededRandom(double seed) {
    // Seeds below 1 count from 1 upwards: 0 is 1, -1 is 2.
    std::int64_t s = std::isfinite(seed) ? static_cast<std::int64_t>(toInt32(seed)) : 0;
    if (s <= 0) s = 1 - s;
    state_ = s % kModulus;
    if (state_ == 0) state_ = 1;
  }
  std::int64_t next() {
    state_ = state_ * 16807 % kModulus;
    return state_;
  }
  // A value in [low, high]; `low` when the range is empty.
  std::uint32_t between(std::uint32_t low, std::uint32_t high) {
    const std::int64_t n = next();
    return high > low ? low + static_cast<std::uint32_t>(n % (high - low + 1)) : low;
  }
  double unit() { return static_cast<double>(next()) / kModulus; }

 private:
  static constexpr std::int64_t kModulus = 2147483647;
  std::int64_t state_;
};

std::uint32_t byteArg(Vm& vm, const Value& v, std::uint32_t fallback) {
  if (isUndefined(v)) return fallback;
  return static_cast<std::uint32_t>(std::clamp(pixelInt(vm, v), 0, 255));
}

// Channels of a bitmap: red 1, green 2, blue 4, alpha 8.
constexpr std::uint32_t kShifts[] = {16, 8, 0, 24};

Value noise(Vm& vm, Object* self, const Args& args) {
  RuntimeBitmap* b = bitmapOf(self);
  if (!b || args.size() < 1) return kBitmapError;
  SeededRandom random(vm.toNumber(args[0]));
  const std::uint32_t low = byteArg(vm, args[1], 0), high = byteArg(vm, args[2], 255);
  const std::uint32_t channels = args.size() > 3 ? toUint32(vm.toNumber(args[3])) : 7;
  const bool gray = vm.toBoolean(args[4]);
  const bool alpha = b->transparent && (channels & 8);
  for (int y = 0; y < b->height; ++y) {
    for (int x = 0; x < b->width; ++x) {
      std::uint32_t argb = alpha ? 0 : 0xff000000u;
      if (gray) {
        const std::uint32_t v = random.between(low, high);
        argb |= v << 16 | v << 8 | v;
        if (alpha) argb |= random.between(low, high) << 24;
      } else {
        for (std::uint32_t k = 0; k < 4; ++k) {
          if (!(channels & (1u << k)) || (k == 3 && !alpha)) continue;
          argb |= random.between(low, high) << kShifts[k];
        }
      }
      b->set(x, y, argb);
    }
  }
  ++b->generation;
  return Undefined{};
}

// pixelDissolve visits the pixels of the source rectangle in an order fixed
// by the seed, without repeats: a full-period sequence over the next power
// of two, skipping numbers past the last pixel. The value returned is the
// seed that continues the sequence.
Value pixelDissolve(Vm& vm, Object* self, const Args& args) {
  RuntimeBitmap* dst = bitmapOf(self);
  if (!dst) return kBitmapError;
  const RuntimeBitmap* src = bitmapOf(args[0]);
  if (!src) return -1.0;
  PixelRect rect;
  if (!readRect(vm, args[1], rect)) return -4.0;
  int px = 0, py = 0;
  readPoint(vm, args[2], px, py);
  const std::uint32_t seed = toUint32(vm.toNumber(args[3]));
  const double wanted = vm.toNumber(args[4]);
  const std::uint32_t fill = toUint32(vm.toNumber(args[5]));
  const CopyArea area = copyArea(rect, px, py, *src, *dst);
  const std::uint64_t total = static_cast<std::uint64_t>(area.w) * static_cast<std::uint64_t>(area.h);
  // Without a pixel count nothing is dissolved.
  if (total == 0 || isUndefined(args[4])) return static_cast<double>(seed);
  std::uint64_t size = 1;
  while (size < total) size <<= 1;
  const std::uint64_t mask = size - 1;
  const std::uint64_t count =
      std::isfinite(wanted) && wanted > 0 ? std::min<std::uint64_t>(static_cast<std::uint64_t>(wanted), total) : 0;
  const bool same = src == dst;
  const std::uint32_t fill_stored = RuntimeBitmap::premultiply(dst->opaqueIfNeeded(fill));
  auto advance = [&](std::uint64_t v) {
    do v = (v * 5 + 1) & mask;
    while (v >= total);
    return v;
  };
  auto write = [&](std::uint64_t at) {
    const int i = static_cast<int>(at % static_cast<std::uint64_t>(area.w));
    const int j = static_cast<int>(at / static_cast<std::uint64_t>(area.w));
    dst->at(area.dx + i, area.dy + j) = same ? fill_stored : src->at(area.sx + i, area.sy + j);
  };
  // The pixel at the seed is written too: a call that continues where the
  // last one stopped writes that pixel again.
  std::uint64_t state = seed & mask;
  if (state >= total) state = advance(state);
  write(state);
  for (std::uint64_t done = 0; done < count; ++done) {
    state = advance(state);
    write(state);
  }
  ++dst->generation;
  return static_cast<double>(state);
}

// Gradient noise on a lattice of 256 points, shuffled by the seed.
class GradientNoise {
 public:
  explicit GradientNoise(SeededRandom& random) {
    for (int i = 0; i < 256; ++i) {
      const double angle = random.unit() * 2 * M_PI;
      gradients_[static_cast<std::size_t>(i)] = {std::cos(angle), std::sin(angle)};
      order_[static_cast<std::size_t>(i)] = i;
    }
    for (int i = 255; i > 0; --i) std::swap(order_[static_cast<std::size_t>(i)], order_[static_cast<std::size_t>(random.next() % (i + 1))]);
  }
  // About -1..1. With `period` > 0 the noise repeats every `period` lattice cells.
  double at(double x, double y, int period_x, int period_y) const {
    const double fx = std::floor(x), fy = std::floor(y);
    const double u = x - fx, v = y - fy;
    auto wrap = [](double c, int period) {
      long long i = static_cast<long long>(c);
      if (period > 0) i = ((i % period) + period) % period;
      return static_cast<int>(i & 255);
    };
    const int x0 = wrap(fx, period_x), x1 = wrap(fx + 1, period_x);
    const int y0 = wrap(fy, period_y), y1 = wrap(fy + 1, period_y);
    auto dot = [&](int ix, int iy, double dx, double dy) {
      const auto& g = gradients_[static_cast<std::size_t>(order_[static_cast<std::size_t>((order_[static_cast<std::size_t>(ix)] + iy) & 255)])];
      return g[0] * dx + g[1] * dy;
    };
    auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    const double a = dot(x0, y0, u, v), b = dot(x1, y0, u - 1, v);
    const double c = dot(x0, y1, u, v - 1), d = dot(x1, y1, u - 1, v - 1);
    const double su = fade(u), sv = fade(v);
    return (a + (b - a) * su + (c - a) * sv + (a - b - c + d) * su * sv) * 1.41421356;
  }

 private:
  std::array<std::array<double, 2>, 256> gradients_{};
  std::array<int, 256> order_{};
};

Value perlinNoise(Vm& vm, Object* self, const Args& args) {
  RuntimeBitmap* b = bitmapOf(self);
  if (!b || args.size() < 6) return kBitmapError;
  const double base_x = vm.toNumber(args[0]), base_y = vm.toNumber(args[1]);
  const int octaves = std::clamp(pixelInt(vm, args[2]), 0, 32);
  SeededRandom random(vm.toNumber(args[3]));
  const bool stitch = vm.toBoolean(args[4]), fractal = vm.toBoolean(args[5]);
  const std::uint32_t channels = args.size() > 6 ? toUint32(vm.toNumber(args[6])) : 7;
  const bool gray = vm.toBoolean(args[7]);
  auto* offsets = dynamic_cast<ArrayObject*>(asObject(args[8]));
  // One noise field per channel in use: red, green, blue, alpha.
  std::vector<GradientNoise> fields;
  for (int k = 0; k < 4; ++k) fields.emplace_back(random);
  const bool alpha = b->transparent && (channels & 8);
  std::vector<std::array<double, 2>> shift(static_cast<std::size_t>(octaves), {0.0, 0.0});
  for (int o = 0; o < octaves; ++o) {
    if (!offsets || static_cast<std::size_t>(o) >= offsets->elements.size()) continue;
    Object* p = asObject(offsets->elements[static_cast<std::size_t>(o)]);
    if (!p) continue;
    shift[static_cast<std::size_t>(o)] = {vm.toNumber(vm.get(p, "x")), vm.toNumber(vm.get(p, "y"))};
  }
  auto sample = [&](const GradientNoise& field, int x, int y) {
    double sum = 0, amplitude = 1, frequency = 1;
    for (int o = 0; o < octaves; ++o) {
      const double fx = base_x == 0 ? 0 : (x + shift[static_cast<std::size_t>(o)][0]) * frequency / base_x;
      const double fy = base_y == 0 ? 0 : (y + shift[static_cast<std::size_t>(o)][1]) * frequency / base_y;
      const int period_x = stitch && base_x != 0 ? std::max(1, static_cast<int>(b->width * frequency / base_x)) : 0;
      const int period_y = stitch && base_y != 0 ? std::max(1, static_cast<int>(b->height * frequency / base_y)) : 0;
      const double n = std::isfinite(fx) && std::isfinite(fy) ? field.at(fx, fy, period_x, period_y) : 0.0;
      sum += (fractal ? n : std::fabs(n)) * amplitude;
      amplitude *= 0.5;
      frequency *= 2;
    }
    const double v = fractal ? (sum + 1) * 127.5 : sum * 255;
    return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0));
  };
  for (int y = 0; y < b->height; ++y) {
    for (int x = 0; x < b->width; ++x) {
      std::uint32_t argb = alpha ? 0 : 0xff000000u;
      if (gray) {
        const std::uint32_t v = sample(fields[0], x, y);
        argb |= v << 16 | v << 8 | v;
      } else {
        for (std::uint32_t k = 0; k < 3; ++k) {
          if (channels & (1u << k)) argb |= sample(fields[k], x, y) << kShifts[k];
        }
      }
      if (alpha) argb |= sample(fields[3], x, y) << 24;
      b->set(x, y, argb);
    }
  }
  ++b->generation;
  return Undefined{};
}

}  // namespace

void installBitmapRandom(Vm& vm, Object* proto) {
  vm.method(proto, "noise", noise);
  vm.method(proto, "pixelDissolve", pixelDissolve);
  vm.method(proto, "perlinNoise", perlinNoise);
}

}  // namespace tarnwick::swf::avm1
