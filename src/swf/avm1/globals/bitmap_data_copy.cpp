// BitmapData operations that read another bitmap or a table: copyPixels,
// copyChannel, merge, paletteMap, threshold, colorTransform and hitTest.
#include <algorithm>
#include <array>
#include <cmath>

#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/bitmap_data.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

// Reads the source, rectangle and point that most copies start with.
struct CopyArgs {
  RuntimeBitmap* dst = nullptr;
  const RuntimeBitmap* src = nullptr;
  CopyArea area;
};

// Returns true only with a live target, at least min_args arguments, a live source and a rectangle
// object. True does not promise pixels: after clipping the area may be 0 by 0, and the callers'
// loops then run zero times.
bool readCopy(Vm& vm, Object* self, const Args& args, std::size_t min_args, CopyArgs& out) {
  out.dst = bitmapOf(self);
  if (!out.dst || args.size() < min_args) return false;
  out.src = bitmapOf(args[0]);
  PixelRect rect;
  int x = 0, y = 0;
  if (!out.src || !readRect(vm, args[1], rect)) return false;
  // A destination that is no object is the origin.
  readPoint(vm, args[2], x, y);
  out.area = copyArea(rect, x, y, *out.src, *out.dst);
  return true;
}

// Pixels of the source area, copied first: the source may be the target.
std::vector<std::uint32_t> sourcePixels(const CopyArgs& c) {
  // Stored row by row, so pixel (i, j) of the area is at j * w + i, and the callers index it the
  // same way.
  std::vector<std::uint32_t> out;
  out.reserve(static_cast<std::size_t>(c.area.w) * static_cast<std::size_t>(c.area.h));
  for (int j = 0; j < c.area.h; ++j) {
    for (int i = 0; i < c.area.w; ++i) out.push_back(c.src->at(c.area.sx + i, c.area.sy + j));
  }
  return out;
}

// Turns a channel flag into the position of its byte in a pixel. Any other value, such as 0 or 3,
// gives 32, which callers must reject before shifting, since a 32-bit shift by 32 is undefined.
std::uint32_t channelShift(std::uint32_t channel) {
  switch (channel) {
    case 1: return 16;
    case 2: return 8;
    case 4: return 0;
    case 8: return 24;
    default: return 32;
  }
}

// Premultiplied source over premultiplied destination; what shows through
// is rounded down, as the player does.
std::uint32_t over(std::uint32_t s, std::uint32_t d) {
  // With s = 0x80800000 and d = 0xff0000ff keep is 127: alpha is 128 + 127 = 255, red 128 and blue
  // 127, giving 0xff80007f. The cap at 255 stops a sum from spilling into the next channel.
  const std::uint32_t keep = 255 - (s >> 24);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t v = (s >> shift & 255) + (d >> shift & 255) * keep / 255;
    out |= std::min(v, 255u) << shift;
  }
  return out;
}

bool hitsAlpha(std::uint32_t stored, std::uint32_t threshold) { return (stored >> 24) >= threshold; }

// Stricter than readPoint, which takes missing fields as 0: x and y must both be the object's own.
bool ownPoint(Vm& vm, const Value& value, int& x, int& y) {
  Object* o = asObject(value);
  if (!o || !vm.hasOwn(o, "x") || !vm.hasOwn(o, "y")) return false;
  return readPoint(vm, value, x, y);
}

std::uint32_t alphaThreshold(Vm& vm, const Value& v) {
  return static_cast<std::uint32_t>(std::clamp(pixelInt(vm, v), 0, 255));
}

}  // namespace

CopyArea copyArea(const PixelRect& rect, int dest_x, int dest_y, const RuntimeBitmap& src, const RuntimeBitmap& dst) {
  CopyArea a{rect.x, rect.y, dest_x, dest_y, rect.w, rect.h};
  if (rect.empty()) return {};
  auto cut = [](int& s, int& d, int& len, int s_size, int d_size) {
    // Cuts one axis. Both starts move by the same lead, so pixels stay paired. With s = -2, d = 3,
    // len = 10, a source 6 wide and a destination 9 wide, lead is 2, s becomes 0, d 5 and len 8,
    // and the smallest of 8, 6 - 0 and 9 - 5 leaves 4.
    const int lead = std::max({0, -s, -d});
    s += lead;
    d += lead;
    len -= lead;
    len = std::min({len, s_size - s, d_size - d});
  };
  cut(a.sx, a.dx, a.w, src.width, dst.width);
  cut(a.sy, a.dy, a.h, src.height, dst.height);
  if (a.w <= 0 || a.h <= 0) return {};
  return a;
}

void installBitmapCopy(Vm& vm, Object* proto) {
  vm.method(proto, "copyPixels", [](Vm& machine, Object* self, const Args& args) -> Value {
    CopyArgs c;
    if (!readCopy(machine, self, args, 3, c)) return kBitmapError;
    // An opaque alpha bitmap changes nothing.
    const RuntimeBitmap* alpha = bitmapOf(args[3]);
    if (alpha && !alpha->transparent) alpha = nullptr;
    int ax = 0, ay = 0;
    readPoint(machine, args[4], ax, ay);
    const bool merge = machine.toBoolean(args[5]);
    const std::vector<std::uint32_t> pixels = sourcePixels(c);
    for (int j = 0; j < c.area.h; ++j) {
      for (int i = 0; i < c.area.w; ++i) {
        std::uint32_t s = pixels[static_cast<std::size_t>(j) * static_cast<std::size_t>(c.area.w) + static_cast<std::size_t>(i)];
        if (alpha) {
          // The alpha bitmap lines up with the source rectangle at alphaPoint.
          const int px = ax + (c.area.sx - pixelInt(machine, machine.get(asObject(args[1]), "x"))) + i;
          // sy minus the rectangle's own y is the number of rows cut from the top. A rectangle at
          // y = -2 clipped to row 0 starts 2 rows below alphaPoint, so the alpha bitmap stays in
          // line.
          const int py = ay + (c.area.sy - pixelInt(machine, machine.get(asObject(args[1]), "y"))) + j;
          // Only pixels the alpha bitmap covers are copied.
          if (!alpha->contains(px, py)) continue;
          // The alpha bitmap's alpha (times the source's, in 1/256ths) on
          // the source's straight colour.
          const std::uint32_t a = alpha->at(px, py) >> 24;
          // 255 and 255 give 65025 >> 8 = 254, so two fully opaque alphas come out just short of
          // opaque. An opaque source skips the product and takes the alpha bitmap's value as it
          // is.
          const std::uint32_t mixed = c.src->transparent ? (a * (s >> 24)) >> 8 : a;
          s = RuntimeBitmap::premultiply((RuntimeBitmap::unmultiply(s) & 0xffffffu) | mixed << 24);
        }
        std::uint32_t& d = c.dst->at(c.area.dx + i, c.area.dy + j);
        if (!c.dst->transparent) {
          // An opaque target blends whatever the merge flag says, and its alpha byte is kept at
          // 255.
          d = over(s, d) | 0xff000000u;
        } else if (merge || alpha) {
          d = merge ? over(s, d) : s;
        } else {
          d = s;
        }
      }
    }
    ++c.dst->generation;
    return Undefined{};
  });
  vm.method(proto, "copyChannel", [](Vm& machine, Object* self, const Args& args) -> Value {
    CopyArgs c;
    if (!readCopy(machine, self, args, 5, c)) return kBitmapError;
    const std::uint32_t from = channelShift(toUint32(machine.toNumber(args[3])));
    const std::uint32_t to = channelShift(toUint32(machine.toNumber(args[4])));
    // Unknown flags, or writing alpha to an opaque target, end the call without an error code and
    // without touching a pixel.
    if (from == 32 || to == 32 || (to == 24 && !c.dst->transparent)) return Undefined{};
    const std::vector<std::uint32_t> pixels = sourcePixels(c);
    for (int j = 0; j < c.area.h; ++j) {
      for (int i = 0; i < c.area.w; ++i) {
        const std::uint32_t s = RuntimeBitmap::unmultiply(
            pixels[static_cast<std::size_t>(j) * static_cast<std::size_t>(c.area.w) + static_cast<std::size_t>(i)]);
        const std::uint32_t value = s >> from & 255;
        std::uint32_t& d = c.dst->at(c.area.dx + i, c.area.dy + j);
        const std::uint32_t straight = RuntimeBitmap::unmultiply(d);
        // The byte is replaced in straight colour and the pixel premultiplied again, because a new
        // alpha changes how the colours are stored. Copying red to blue from a straight 0xff804020
        // puts 0x80 in the low byte.
        d = RuntimeBitmap::premultiply(c.dst->opaqueIfNeeded((straight & ~(255u << to)) | value << to));
      }
    }
    ++c.dst->generation;
    return Undefined{};
  });
  vm.method(proto, "merge", [](Vm& machine, Object* self, const Args& args) -> Value {
    CopyArgs c;
    if (!readCopy(machine, self, args, 7, c)) return kBitmapError;
    std::array<std::uint32_t, 4> mult{};  // a, r, g, b by shift / 8 order below
    // Arguments 3 to 6 weigh red, green, blue and alpha in this order; mult[k] belongs to the
    // channel at shift order[k].
    const int order[] = {16, 8, 0, 24};
    // 256 takes the source channel whole and 0 keeps the old one. Above 256 the subtraction 256 -
    // mult[k] below would wrap around, being unsigned.
    for (std::size_t k = 0; k < 4; ++k) mult[k] = static_cast<std::uint32_t>(std::clamp(pixelInt(machine, args[3 + k]), 0, 256));
    const std::vector<std::uint32_t> pixels = sourcePixels(c);
    for (int j = 0; j < c.area.h; ++j) {
      for (int i = 0; i < c.area.w; ++i) {
        const std::uint32_t s = RuntimeBitmap::unmultiply(
            pixels[static_cast<std::size_t>(j) * static_cast<std::size_t>(c.area.w) + static_cast<std::size_t>(i)]);
        std::uint32_t& d = c.dst->at(c.area.dx + i, c.area.dy + j);
        const std::uint32_t old = RuntimeBitmap::unmultiply(d);
        std::uint32_t out = 0;
        for (std::size_t k = 0; k < 4; ++k) {
          const auto shift = static_cast<std::uint32_t>(order[k]);
          // Source 200 and old 100 at multiplier 64 give (12800 + 19200) / 256 = 125. The two
          // weights add up to 256, so the result fits in a byte.
          const std::uint32_t v = ((s >> shift & 255) * mult[k] + (old >> shift & 255) * (256 - mult[k])) / 256;
          out |= v << shift;
        }
        d = RuntimeBitmap::premultiply(c.dst->opaqueIfNeeded(out));
      }
    }
    ++c.dst->generation;
    return Undefined{};
  });
  vm.method(proto, "paletteMap", [](Vm& machine, Object* self, const Args& args) -> Value {
    CopyArgs c;
    if (!readCopy(machine, self, args, 3, c)) return kBitmapError;
    // Per channel (r, g, b, a): 256 entries, or the identity.
    const std::uint32_t shifts[] = {16, 8, 0, 24};
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    for (std::size_t k = 0; k < 4; ++k) {
      auto* array = dynamic_cast<ArrayObject*>(asObject(args[3 + k]));
      for (std::uint32_t v = 0; v < 256; ++v) {
        // An array shorter than 256 gives 0 for values past its end. Entries are whole 32-bit
        // numbers, so the red table may also feed green, blue or alpha.
        tables[k][v] = array ? (v < array->elements.size() ? toUint32(machine.toNumber(array->elements[v])) : 0)
                             : v << shifts[k];
      }
    }
    const std::vector<std::uint32_t> pixels = sourcePixels(c);
    for (int j = 0; j < c.area.h; ++j) {
      for (int i = 0; i < c.area.w; ++i) {
        const std::uint32_t s = RuntimeBitmap::unmultiply(
            pixels[static_cast<std::size_t>(j) * static_cast<std::size_t>(c.area.w) + static_cast<std::size_t>(i)]);
        std::uint32_t out = 0;
        // The entries are added, so carries pass between channels: 0x80 from the red table and
        // 0x80 from the blue one make 0x100, which is green 1. The sum wraps at 32 bits.
        for (std::size_t k = 0; k < 4; ++k) out += tables[k][s >> shifts[k] & 255];
        c.dst->at(c.area.dx + i, c.area.dy + j) = RuntimeBitmap::premultiply(c.dst->opaqueIfNeeded(out));
      }
    }
    ++c.dst->generation;
    return Undefined{};
  });
  vm.method(proto, "threshold", [](Vm& machine, Object* self, const Args& args) -> Value {
    CopyArgs c;
    if (!readCopy(machine, self, args, 5, c)) return kBitmapError;
    const std::string op = machine.toString(args[3]);
    const std::uint32_t mask = args.size() > 6 ? toUint32(machine.toNumber(args[6])) : 0xffffffffu;
    // Masked like the pixels, so both sides of the test hold the same bits. The comparison is
    // unsigned, and with the full mask alpha weighs most.
    const std::uint32_t threshold = toUint32(machine.toNumber(args[4])) & mask;
    const std::uint32_t color = args.size() > 5 ? toUint32(machine.toNumber(args[5])) : 0;
    const bool copy_source = machine.toBoolean(args[7]);
    // An operator outside these six matches no pixel, so the count is 0, though copy_source still
    // copies the area.
    auto test = [&](std::uint32_t v) {
      if (op == "<") return v < threshold;
      if (op == "<=") return v <= threshold;
      if (op == ">") return v > threshold;
      if (op == ">=") return v >= threshold;
      if (op == "==") return v == threshold;
      if (op == "!=") return v != threshold;
      return false;
    };
    const std::vector<std::uint32_t> pixels = sourcePixels(c);
    double count = 0;
    for (int j = 0; j < c.area.h; ++j) {
      for (int i = 0; i < c.area.w; ++i) {
        const std::uint32_t stored =
            pixels[static_cast<std::size_t>(j) * static_cast<std::size_t>(c.area.w) + static_cast<std::size_t>(i)];
        std::uint32_t& d = c.dst->at(c.area.dx + i, c.area.dy + j);
        if (test(RuntimeBitmap::unmultiply(stored) & mask)) {
          d = RuntimeBitmap::premultiply(c.dst->opaqueIfNeeded(color));
          ++count;
        } else if (copy_source) {
          d = c.dst->transparent ? stored : RuntimeBitmap::premultiply(RuntimeBitmap::unmultiply(stored) | 0xff000000u);
        }
      }
    }
    ++c.dst->generation;
    return count;
  });
  vm.method(proto, "colorTransform", [](Vm& machine, Object* self, const Args& args) -> Value {
    RuntimeBitmap* b = bitmapOf(self);
    PixelRect rect;
    Object* t = asObject(args[1]);
    if (!b || args.size() < 2 || !readRect(machine, args[0], rect)) return kBitmapError;
    // Only a flash.geom.ColorTransform will do.
    Object* geom = asObject(machine.get(asObject(machine.get(machine.global, "flash")), "geom"));
    if (!t || !machine.instanceOf(t, asObject(machine.get(geom, "ColorTransform")))) return kBitmapError;
    rect = clipTo(rect, *b);
    const char* const fields[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                  "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};
    double f[8];
    for (int k = 0; k < 8; ++k) {
      f[k] = machine.toNumber(machine.get(t, fields[k]));
      if (std::isnan(f[k])) f[k] = 0;
    }
    // The player's multipliers are 8.8 fixed point. A transform that only
    // raises alpha changes nothing.
    auto fixed = [](double v) { return std::trunc(v * 256); };
    // A multiplier of 1.003 is 256.768 in 1/256ths and counts as 1 here. The rounding serves only
    // this test; the loop below uses the multipliers in full.
    if (fixed(f[0]) == 256 && fixed(f[1]) == 256 && fixed(f[2]) == 256 && fixed(f[3]) >= 256 && f[4] == 0 && f[5] == 0 &&
        f[6] == 0 && f[7] == 0) {
      return Undefined{};
    }
    const std::uint32_t shifts[] = {16, 8, 0, 24};
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
      for (int x = rect.x; x < rect.x + rect.w; ++x) {
        const std::uint32_t s = b->get(x, y);
        std::uint32_t out = 0;
        for (int k = 0; k < 4; ++k) {
          // f[k] and f[k + 4] are the multiplier and offset of one channel: 100 with multiplier
          // 1.5 and offset 20 becomes 170. The clamp comes before the cast, as the result must fit
          // in one byte.
          const double v = std::floor((s >> shifts[k] & 255) * f[k] + f[k + 4]);
          out |= static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)) << shifts[k];
        }
        b->set(x, y, out);
      }
    }
    ++b->generation;
    return Undefined{};
  });
  vm.method(proto, "hitTest", [](Vm& machine, Object* self, const Args& args) -> Value {
    const RuntimeBitmap* b = bitmapOf(self);
    if (!b) return kBitmapError;
    int fx = 0, fy = 0;
    // Negative numbers tell what was wrong: -2 the first point, -3 the second object, -4 the
    // second point, and -1 that this bitmap has no pixels.
    if (!ownPoint(machine, args[0], fx, fy)) return -2.0;
    const std::uint32_t t1 = alphaThreshold(machine, args[1]);
    Object* second = asObject(args[2]);
    if (const RuntimeBitmap* other = bitmapOf(args[2])) {
      int sx = 0, sy = 0;
      if (!readPoint(machine, args[3], sx, sy)) return -4.0;
      const std::uint32_t t2 = alphaThreshold(machine, args[4]);
      // Overlap of both bitmaps in the shared space.
      const int x0 = std::max(fx, sx), y0 = std::max(fy, sy);
      // x1 and y1 are exclusive. A bitmap 10 wide at 0 and a wider one at 6 share columns 6 to 9;
      // without overlap the loops do not run.
      const int x1 = std::min(fx + b->width, sx + other->width), y1 = std::min(fy + b->height, sy + other->height);
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          if (hitsAlpha(b->at(x - fx, y - fy), t1) && hitsAlpha(other->at(x - sx, y - sy), t2)) return true;
        }
      }
      return false;
    }
    // Live bitmaps were handled above, so a BitmapDataObject that gets here has no pixels.
    if (!second || dynamic_cast<BitmapDataObject*>(second)) return -3.0;
    // Width alone marks a rectangle. It must be tested before x, which a rectangle normally has
    // too and which would make it a point.
    if (machine.has(second, "width")) {
      PixelRect r;
      readRect(machine, second, r);
      // Moved into this bitmap's own pixels before clipping, since clipTo works against the
      // bitmap's bounds.
      r.x -= fx;
      r.y -= fy;
      r = clipTo(r, *b);
      for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
          if (hitsAlpha(b->at(x, y), t1)) return true;
        }
      }
      return false;
    }
    // Only x is required here; a missing y reads as 0.
    if (!machine.has(second, "x")) return -3.0;
    int px = 0, py = 0;
    readPoint(machine, second, px, py);
    px -= fx;
    py -= fy;
    // A single pixel needs some alpha, whatever the threshold.
    return b->contains(px, py) && hitsAlpha(b->at(px, py), std::max(t1, 1u));
  });
}

}  // namespace tarnwick::swf::avm1
