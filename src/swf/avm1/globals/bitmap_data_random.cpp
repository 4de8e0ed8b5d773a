// BitmapData operations driven by a seed: noise, pixelDissolve and
// perlinNoise. The generator is the player's: a Park-Miller "minimal
// standard" sequence, so a seed gives the player's own pixels.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "swf/avm1/globals/bitmap_data.h"
#include "swf/avm1/globals/bitmap_turbulence.h"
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

// A channel's byte from the noise sum, rounded as the player rounds.
std::uint32_t noiseByte(double n, bool fractal) {
  const double v = fractal ? (n * 255 + 255 + 0.5) / 2 : n * 255 + 0.5;
  return std::isnan(v) ? 0 : static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0));
}

// Each channel in use takes the next gradient set, so which set a channel
// gets depends on the channels before it; gray noise uses set 0 and its
// alpha set 1. Channels left out are 0, alpha left out 255. The bytes are
// stored as they come, unmultiplied by alpha.
Value perlinNoise(Vm& vm, Object* self, const Args& args) {
  RuntimeBitmap* b = bitmapOf(self);
  if (!b || args.size() < 6) return kBitmapError;
  const double base_x = vm.toNumber(args[0]), base_y = vm.toNumber(args[1]);
  const double wanted_octaves = vm.toNumber(args[2]);
  const int octaves = std::isfinite(wanted_octaves) ? static_cast<int>(std::clamp(wanted_octaves, 0.0, 32.0)) : 0;
  const Turbulence turbulence(toInt32(vm.toNumber(args[3])));
  const std::uint32_t channels = args.size() > 6 ? toUint32(vm.toNumber(args[6])) & 15 : 7;
  const bool gray = vm.toBoolean(args[7]);
  Object* offsets = asObject(args[8]);
  std::vector<std::array<double, 2>> shifts(static_cast<std::size_t>(octaves), {0.0, 0.0});
  for (std::size_t o = 0; offsets && o < shifts.size(); ++o) {
    if (Object* p = asObject(vm.get(offsets, std::to_string(o)))) shifts[o] = {vm.toNumber(vm.get(p, "x")), vm.toNumber(vm.get(p, "y"))};
  }
  Turbulence::Octaves params;
  params.freq_x = base_x == 0 ? 0 : 1 / base_x;
  params.freq_y = base_y == 0 ? 0 : 1 / base_y;
  params.stitch = vm.toBoolean(args[4]);
  params.fractal = vm.toBoolean(args[5]);
  params.tile_w = b->width;
  params.tile_h = b->height;
  params.offsets = shifts;
  const double absent = params.fractal ? -1 : 0;
  for (int y = 0; y < b->height; ++y) {
    for (int x = 0; x < b->width; ++x) {
      std::array<double, 4> n{absent, absent, absent, 1};  // red, green, blue, alpha
      if (gray) {
        n[0] = n[1] = n[2] = turbulence.at(0, x, y, params);
        if (channels & 8) n[3] = turbulence.at(1, x, y, params);
      } else {
        int set = 0;
        for (std::size_t k = 0; k < 4; ++k) {
          if (channels & (1u << k)) n[k] = turbulence.at(set++, x, y, params);
        }
      }
      const std::uint32_t alpha = b->transparent ? noiseByte(n[3], params.fractal) : 255;
      b->at(x, y) = alpha << 24 | noiseByte(n[0], params.fractal) << 16 | noiseByte(n[1], params.fractal) << 8 |
                    noiseByte(n[2], params.fractal);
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
