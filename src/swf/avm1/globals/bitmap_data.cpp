// flash.display.BitmapData: construction, size limits, the pixel accessors
// and the operations on one bitmap's own pixels.
#include "swf/avm1/globals/bitmap_data.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "swf/avm1/case_fold.h"
#include "swf/avm1/clip_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"
#include "swf/movie.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

// Sizes must already be whole numbers. The negated test also refuses NaN, and the upper limits
// refuse infinity. Above version 9 the area counts as well as the sides: 4096 by 4096 is 16777216
// pixels, one too many, though each side is allowed.
bool validSize(const Vm& vm, double w, double h) {
  if (!(w >= 1 && h >= 1)) return false;
  if (vm.version() <= 9) return w <= 2880 && h <= 2880;
  return w <= 8191 && h <= 8191 && w * h <= 16777215;
}

// The bitmap `self` stands for, or null when it is disposed or no BitmapData.
RuntimeBitmap* live(Object* self) { return bitmapOf(self); }

// Scripts get 32-bit colours as signed numbers, so 0xffffffff reads as -1 and 0xff000000 as
// -16777216.
double signedPixel(std::uint32_t argb) { return static_cast<double>(static_cast<std::int32_t>(argb)); }

Value construct(Vm& vm, Object* self, const Args& args) {
  auto* object = dynamic_cast<BitmapDataObject*>(self);
  if (!object || args.size() < 2) return Undefined{};
  const double w = std::trunc(vm.toNumber(args[0])), h = std::trunc(vm.toNumber(args[1]));
  // The size is checked first because the product is only known to fit once both sides are
  // bounded, and because a successful reservation adds to the VM's pixel count at once.
  if (!validSize(vm, w, h) || !reservePixels(vm, static_cast<std::int64_t>(w * h))) return Undefined{};
  // Without the later arguments the bitmap is transparent and filled with opaque white.
  const bool transparent = args.size() < 3 || vm.toBoolean(args[2]);
  const std::uint32_t fill = args.size() < 4 ? 0xffffffffu : toUint32(vm.toNumber(args[3]));
  object->bitmap = std::make_shared<RuntimeBitmap>(static_cast<int>(w), static_cast<int>(h), transparent, fill);
  return self;
}

// The property has a getter and no setter; its own value stays undefined.
void addGetter(Vm& vm, Object* proto, const char* name, NativeFn fn) {
  Property& p = proto->put(name, Undefined{}, kDontEnum);
  p.getter = vm.newNative(fn);
}

// Replaces every pixel 4-connected to (x, y) that has its colour.
void floodFill(RuntimeBitmap& b, int x, int y, std::uint32_t stored) {
  const std::uint32_t old = b.at(x, y);
  // Needed for the loop to end: if the new colour equalled the old one, painted pixels would still
  // match and be queued for ever.
  if (old == stored) return;
  // An explicit list in place of recursion, so that a large area cannot exhaust the call stack.
  std::vector<std::pair<int, int>> todo{{x, y}};
  while (!todo.empty()) {
    auto [px, py] = todo.back();
    todo.pop_back();
    // Neighbours are queued unchecked and may be queued twice; the bounds and colour are tested
    // here, when they are taken out. The bounds test has to come first, before the pixel is read.
    if (!b.contains(px, py) || b.at(px, py) != old) continue;
    b.at(px, py) = stored;
    todo.push_back({px + 1, py});
    todo.push_back({px - 1, py});
    todo.push_back({px, py + 1});
    todo.push_back({px, py - 1});
  }
}

}  // namespace

// Counts pixels across the VM's bitmaps against a ceiling of 67108864. On success the caller owes
// the count back when the pixels go, as dispose does; on failure nothing is counted.
bool reservePixels(Vm& vm, std::int64_t pixels) {
  constexpr std::int64_t kMaxPixels = 64 << 20;
  if (pixels < 0 || vm.bitmap_pixels + pixels > kMaxPixels) return false;
  vm.bitmap_pixels += pixels;
  return true;
}

// The pointer is borrowed from the object's shared owner. dispose resets that owner, so a disposed
// bitmap gives null just as a foreign value does.
RuntimeBitmap* bitmapOf(const Value& value) {
  auto* object = dynamic_cast<BitmapDataObject*>(asObject(value));
  return object ? object->bitmap.get() : nullptr;
}

// Converts a script number to a pixel coordinate: -2.7 becomes -2, NaN and infinities become 0.
// The clamp to a thousand million makes the cast defined and lets two results be added without
// overflowing an int, which fillRect relies on when it flips a rectangle.
int pixelInt(Vm& vm, const Value& value) {
  const double d = vm.toNumber(value);
  if (!std::isfinite(d)) return 0;
  return static_cast<int>(std::clamp(std::trunc(d), -1e9, 1e9));
}

// Any object will do, since the four properties are looked up by name. On false, `out` is
// unchanged.
bool readRect(Vm& vm, const Value& value, PixelRect& out) {
  Object* o = asObject(value);
  if (!o) return false;
  out = {pixelInt(vm, vm.get(o, "x")), pixelInt(vm, vm.get(o, "y")), pixelInt(vm, vm.get(o, "width")),
         pixelInt(vm, vm.get(o, "height"))};
  return true;
}

// Like readRect, leaves x and y alone when the value is no object.
bool readPoint(Vm& vm, const Value& value, int& x, int& y) {
  Object* o = asObject(value);
  if (!o) return false;
  x = pixelInt(vm, vm.get(o, "x"));
  y = pixelInt(vm, vm.get(o, "y"));
  return true;
}

Matrix pixelMatrix(Vm& vm, const Value& value) {
  Object* m = asObject(value);
  const char* const fields[] = {"a", "b", "c", "d", "tx", "ty"};
  // All six fields must be the object's own; if one is missing the others are ignored too and a
  // default Matrix is returned.
  if (!m || !std::all_of(std::begin(fields), std::end(fields), [&](const char* k) { return vm.hasOwn(m, k); })) return {};
  auto n = [&](const char* k) {
    const double d = vm.toNumber(vm.get(m, k));
    // A field that is NaN or infinite becomes 0 by itself, without discarding the rest.
    return std::isfinite(d) ? d : 0.0;
  };
  return {n("a"), n("b"), n("c"), n("d"), n("tx"), n("ty")};
}

// Gives the part of r inside the bitmap, or an empty rectangle. In a 10 by 8 bitmap, x -5, y 2,
// width 20, height 10 becomes x 0, y 2, width 10, height 6. A negative size comes out empty, so
// callers that allow one must flip it beforehand.
PixelRect clipTo(const PixelRect& r, const RuntimeBitmap& bitmap) {
  if (r.empty()) return {};
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(r.x) + r.w, bitmap.width));
  const int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(r.y) + r.h, bitmap.height));
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Looks the class up through the global object at each call, so flash.geom.Rectangle has to be
// installed by the time a method returns a rectangle.
Value newRectangle(Vm& vm, double x, double y, double w, double h) {
  Object* geom = asObject(vm.get(asObject(vm.get(vm.global, "flash")), "geom"));
  return vm.construct(vm.get(geom, "Rectangle"), {x, y, w, h});
}

// Wraps finished pixels in a script object. The class's own constructor runs with a 1 by 1 size to
// get a proper object, whose bitmap is then replaced.
Value newBitmapData(Vm& vm, std::shared_ptr<RuntimeBitmap> bitmap) {
  Object* display = asObject(vm.get(asObject(vm.get(vm.global, "flash")), "display"));
  const Value ctor = vm.get(display, "BitmapData");
  auto* object = dynamic_cast<BitmapDataObject*>(asObject(vm.construct(ctor, {1.0, 1.0})));
  if (!object || !reservePixels(vm, static_cast<std::int64_t>(bitmap->pixels.size()))) return Undefined{};
  // Gives back the pixel that the constructor reserved for the bitmap about to be dropped, so that
  // only the new one stays counted.
  vm.bitmap_pixels -= static_cast<std::int64_t>(object->bitmap->pixels.size());
  object->bitmap = std::move(bitmap);
  return object;
}

std::shared_ptr<RuntimeBitmap> runtimeBitmapOf(const Picture& bgra) {
  auto bitmap = std::make_shared<RuntimeBitmap>(bgra.width(), bgra.height(), false, 0u);
  for (int y = 0; y < bgra.height(); ++y) {
    const auto row = bgra.row(y);
    for (int x = 0; x < bgra.width(); ++x) {
      const std::uint8_t* p = &row[static_cast<std::size_t>(x) * 4];
      // The bytes lie in the order blue, green, red, alpha, so 01 02 03 ff becomes 0xff030201.
      const std::uint32_t argb = std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
      // The bitmap starts out opaque and turns transparent at the first pixel whose alpha is not
      // full.
      if (p[3] != 255) bitmap->transparent = true;
      // at() holds premultiplied colours, so direct writes must convert first.
      bitmap->at(x, y) = RuntimeBitmap::premultiply(argb);
    }
  }
  return bitmap;
}

namespace {

// BitmapData.loadBitmap(name): a new BitmapData with the pixels of the
// bitmap the movie exports under `name` (any case), or undefined.
Value loadBitmap(Vm& vm, Object*, const Args& args) {
  if (args.size() < 1) return Undefined{};
  const std::string name = foldName(vm.toString(args[0]));
  const Movie& movie = vm.engine().movie();
  for (const auto& exported : movie.exports()) {
    if (foldName(exported.name) != name) continue;
    const auto* bitmap = std::get_if<Bitmap>(movie.character(exported.id));
    // An export with the right name but no usable picture does not end the search; a later one may
    // still match.
    if (bitmap && !bitmap->picture.empty()) return newBitmapData(vm, runtimeBitmapOf(bitmap->picture.toBgra32()));
  }
  return Undefined{};
}

}  // namespace

void installBitmapData(Vm& vm) {
  installRectangle(vm);
  Object* display = flashPackage(vm, "display");
  Object* proto = vm.newObject();
  FunctionObject* ctor = packageClass(vm, display, "BitmapData", construct, proto);
  ctor->allocate = [](Vm& machine, Object* p) -> Object* { return machine.make<BitmapDataObject>(p); };
  // Goes with construct, which returns undefined when the size or the pixel budget is refused.
  ctor->construct_may_fail = true;
  const char* const channels[] = {"RED_CHANNEL", "GREEN_CHANNEL", "BLUE_CHANNEL", "ALPHA_CHANNEL"};
  // The channels are single bits, 1, 2, 4 and 8 in the order of the list, so they can be combined.
  for (int k = 0; k < 4; ++k) ctor->put(channels[k], static_cast<double>(1 << k), 0);
  vm.method(ctor, "loadBitmap", loadBitmap);

  // This getter and the three after it give kBitmapError once the bitmap is disposed.
  addGetter(vm, proto, "width", [](Vm&, Object* self, const Args&) -> Value {
    const RuntimeBitmap* b = live(self);
    return b ? b->width : kBitmapError;
  });
  addGetter(vm, proto, "height", [](Vm&, Object* self, const Args&) -> Value {
    const RuntimeBitmap* b = live(self);
    return b ? b->height : kBitmapError;
  });
  addGetter(vm, proto, "transparent", [](Vm&, Object* self, const Args&) -> Value {
    const RuntimeBitmap* b = live(self);
    return b ? Value(b->transparent) : Value(kBitmapError);
  });
  addGetter(vm, proto, "rectangle", [](Vm& machine, Object* self, const Args&) -> Value {
    const RuntimeBitmap* b = live(self);
    return b ? newRectangle(machine, 0, 0, b->width, b->height) : Value(kBitmapError);
  });

  vm.method(proto, "getPixel", [](Vm& machine, Object* self, const Args& args) -> Value {
    const RuntimeBitmap* b = live(self);
    if (!b || args.size() < 2) return kBitmapError;
    const int x = pixelInt(machine, args[0]), y = pixelInt(machine, args[1]);
    // Alpha is masked off, and a position outside the bitmap reads as 0, which looks the same as
    // black.
    return b->contains(x, y) ? static_cast<double>(b->get(x, y) & 0xffffff) : 0.0;
  });
  vm.method(proto, "getPixel32", [](Vm& machine, Object* self, const Args& args) -> Value {
    const RuntimeBitmap* b = live(self);
    if (!b || args.size() < 2) return kBitmapError;
    const int x = pixelInt(machine, args[0]), y = pixelInt(machine, args[1]);
    return b->contains(x, y) ? signedPixel(b->get(x, y)) : 0.0;
  });
  vm.method(proto, "setPixel", [](Vm& machine, Object* self, const Args& args) -> Value {
    RuntimeBitmap* b = live(self);
    if (!b || args.size() < 3) return kBitmapError;
    const int x = pixelInt(machine, args[0]), y = pixelInt(machine, args[1]);
    if (!b->contains(x, y)) return Undefined{};
    // Premultiplying leaves alpha itself unchanged, so it can be taken straight from the stored
    // pixel. setPixel keeps it and replaces only the colour.
    const std::uint32_t alpha = b->at(x, y) & 0xff000000u;
    b->set(x, y, alpha | (toUint32(machine.toNumber(args[2])) & 0xffffff));
    // Each method here that writes pixels raises the generation afterwards; a new one that writes
    // must do so too, or the change cannot be told from the count.
    ++b->generation;
    return Undefined{};
  });
  vm.method(proto, "setPixel32", [](Vm& machine, Object* self, const Args& args) -> Value {
    RuntimeBitmap* b = live(self);
    if (!b || args.size() < 3) return kBitmapError;
    const int x = pixelInt(machine, args[0]), y = pixelInt(machine, args[1]);
    if (!b->contains(x, y)) return Undefined{};
    b->set(x, y, toUint32(machine.toNumber(args[2])));
    ++b->generation;
    return Undefined{};
  });
  vm.method(proto, "fillRect", [](Vm& machine, Object* self, const Args& args) -> Value {
    RuntimeBitmap* b = live(self);
    PixelRect r;
    if (!b || args.size() < 2 || !readRect(machine, args[0], r)) return Undefined{};
    // A negative size reaches back from the corner.
    if (r.w < 0) r = {r.x + r.w, r.y, -r.w, r.h};
    if (r.h < 0) r = {r.x, r.y + r.h, r.w, -r.h};
    r = clipTo(r, *b);
    // Converted once, as at() takes stored values and fill_n writes them without going through
    // set.
    const std::uint32_t stored = RuntimeBitmap::premultiply(b->opaqueIfNeeded(toUint32(machine.toNumber(args[1]))));
    for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(&b->at(r.x, y), r.w, stored);
    ++b->generation;
    return Undefined{};
  });
  vm.method(proto, "floodFill", [](Vm& machine, Object* self, const Args& args) -> Value {
    RuntimeBitmap* b = live(self);
    if (!b || args.size() < 3) return kBitmapError;
    const int x = pixelInt(machine, args[0]), y = pixelInt(machine, args[1]);
    if (!b->contains(x, y)) return Undefined{};
    // The fill compares stored values, so the new colour is brought into the same form before the
    // call.
    floodFill(*b, x, y, RuntimeBitmap::premultiply(b->opaqueIfNeeded(toUint32(machine.toNumber(args[2])))));
    ++b->generation;
    return Undefined{};
  });
  vm.method(proto, "clone", [](Vm& machine, Object* self, const Args&) -> Value {
    const RuntimeBitmap* b = live(self);
    if (!b) return kBitmapError;
    // The copy has pixels of its own, and newBitmapData counts them against the budget like those
    // of any other bitmap.
    return newBitmapData(machine, std::make_shared<RuntimeBitmap>(*b));
  });
  vm.method(proto, "dispose", [](Vm& machine, Object* self, const Args&) -> Value {
    auto* object = dynamic_cast<BitmapDataObject*>(self);
    if (!object || !object->bitmap) return kBitmapError;
    // Must precede the clear, which would make the size 0. As a second dispose stops at the test
    // above, the pixels are given back once.
    machine.bitmap_pixels -= static_cast<std::int64_t>(object->bitmap->pixels.size());
    // Clips that show the bitmap keep their copy of the pixels' owner, but
    // see an empty bitmap from now on.
    object->bitmap->pixels.clear();
    object->bitmap->width = object->bitmap->height = 0;
    ++object->bitmap->generation;
    object->bitmap.reset();
    return Undefined{};
  });
  vm.method(proto, "getColorBoundsRect", [](Vm& machine, Object* self, const Args& args) -> Value {
    const RuntimeBitmap* b = live(self);
    if (!b || args.size() < 2) return kBitmapError;
    const std::uint32_t mask = toUint32(machine.toNumber(args[0])), color = toUint32(machine.toNumber(args[1]));
    const bool find = args.size() < 3 || machine.toBoolean(args[2]);
    int x0 = b->width, y0 = b->height, x1 = -1, y1 = -1;
    for (int y = 0; y < b->height; ++y) {
      for (int x = 0; x < b->width; ++x) {
        // With `find` false the bounds enclose the pixels that do not match. The mask applies to
        // the pixel only, so a colour with bits outside the mask matches nothing.
        if (((b->get(x, y) & mask) == color) != find) continue;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
    // The player reports a lone match at the origin as no match.
    if (x1 <= 0 && y1 <= 0) return newRectangle(machine, 0, 0, 0, 0);
    return newRectangle(machine, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  });
  vm.method(proto, "scroll", [](Vm& machine, Object* self, const Args& args) -> Value {
    RuntimeBitmap* b = live(self);
    if (!b || args.size() < 2) return kBitmapError;
    const int dx = pixelInt(machine, args[0]), dy = pixelInt(machine, args[1]);
    // Reading from a copy keeps pixels already moved from being moved again.
    const std::vector<std::uint32_t> old = b->pixels;
    for (int y = 0; y < b->height; ++y) {
      for (int x = 0; x < b->width; ++x) {
        const long long sx = static_cast<long long>(x) - dx, sy = static_cast<long long>(y) - dy;
        // Pixels whose source lies outside keep their old colour: with dx 1 and dy 0, column 0
        // stays and column 1 takes its value.
        if (sx < 0 || sy < 0 || sx >= b->width || sy >= b->height) continue;
        b->at(x, y) = old[static_cast<std::size_t>(sy) * static_cast<std::size_t>(b->width) + static_cast<std::size_t>(sx)];
      }
    }
    ++b->generation;
    return Undefined{};
  });
  vm.method(proto, "compare", [](Vm& machine, Object* self, const Args& args) -> Value {
    const RuntimeBitmap* a = live(self);
    if (!a || args.size() < 1) return kBitmapError;
    const RuntimeBitmap* b = bitmapOf(args[0]);
    if (!b) return -2.0;
    // Two objects that share one bitmap are equal without a scan. The negative results tell apart
    // an argument with no bitmap, a different width and a different height.
    if (a == b) return 0.0;
    if (a->width != b->width) return -3.0;
    if (a->height != b->height) return -4.0;
    auto diff = std::make_shared<RuntimeBitmap>(a->width, a->height, true, 0);
    bool same = true;
    for (int y = 0; y < a->height; ++y) {
      for (int x = 0; x < a->width; ++x) {
        const std::uint32_t p = a->get(x, y), q = b->get(x, y);
        if (p == q) continue;
        same = false;
        if ((p & 0xffffff) != (q & 0xffffff)) {
          std::uint32_t d = 0xff000000u;
          // Each channel is subtracted on its own and wraps at 256: 0x10 minus 0x20 gives 0xf0.
          // The mask discards any borrow from the bits above.
          for (int shift = 0; shift < 24; shift += 8) d |= (((p >> shift) - (q >> shift)) & 255) << shift;
          diff->set(x, y, d);
        } else {
          // Where only alpha differs, the difference goes into alpha and the colour is white.
          // Equal pixels stay 0.
          diff->set(x, y, (((p >> 24) - (q >> 24)) & 255) << 24 | 0xffffff);
        }
      }
    }
    // Equal bitmaps give the number 0, not an empty picture, so the difference is reserved and
    // wrapped only when there is one.
    return same ? Value(0.0) : newBitmapData(machine, diff);
  });
  installBitmapCopy(vm, proto);
  installBitmapRandom(vm, proto);
  installBitmapDraw(vm, proto);

  // clip.attachBitmap(bitmap, depth, pixelSnapping, smoothing): a new
  // child at the depth that shows the bitmap as it changes.
  vm.method(vm.clip_proto, "attachBitmap", [](Vm& machine, Object* self, const Args& args) -> Value {
    auto* clip = dynamic_cast<ClipObject*>(self);
    auto parent = clip ? clip->timeline(machine) : nullptr;
    auto* object = dynamic_cast<BitmapDataObject*>(asObject(args[0]));
    if (!parent || !object || !object->bitmap || args.size() < 2) return Undefined{};
    const double depth = machine.toNumber(args[1]);
    if (!std::isfinite(depth)) return Undefined{};
    // The clamp keeps the depth within the range of an int before the cast.
    auto child = machine.engine().createEmptyClip(*parent, "", static_cast<int>(std::clamp(depth, -16384.0, 2130690045.0)));
    if (!child) return Undefined{};
    // The child shares the bitmap and does not copy it, so later drawing shows, and dispose
    // empties it here too.
    child->bitmap = object->bitmap;
    child->bitmap_smoothing = machine.toBoolean(args[3]);
    return Undefined{};
  });
}

}  // namespace tarnwick::swf::avm1
