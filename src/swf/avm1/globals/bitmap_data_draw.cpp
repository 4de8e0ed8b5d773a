// BitmapData operations drawn by the renderer: draw, applyFilter and the
// rectangle a filter needs.
#include <algorithm>
#include <cmath>
#include <variant>

#include "swf/avm1/clip_object.h"
#include "swf/avm1/globals/bitmap_data.h"
#include "swf/avm1/globals/filters.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

// An object of whatever class will do. A field that is missing, NaN or infinite takes the value
// that changes nothing, 1 for a multiplier and 0 for an offset.
ColorTransform colorTransformOf(Vm& vm, const Value& value) {
  Object* t = asObject(value);
  if (!t) return {};
  auto n = [&](const char* k, double fallback) {
    if (!vm.has(t, k)) return fallback;
    const double d = vm.toNumber(vm.get(t, k));
    return std::isfinite(d) ? d : fallback;
  };
  return {n("redMultiplier", 1),  n("greenMultiplier", 1), n("blueMultiplier", 1), n("alphaMultiplier", 1),
          n("redOffset", 0),      n("greenOffset", 0),     n("blueOffset", 0),     n("alphaOffset", 0)};
}

// How far a filter reaches beyond what it is applied to, in pixels.
int reachOf(const Filter& filter) {
  return std::visit(
      [](const auto& f) -> int {
        using F = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<F, ColorMatrixFilter> || std::is_same_v<F, ConvolutionFilter>) {
          return 0;
        } else {
          // The larger blur counts for both axes, rounded up: 4.5 by 2 reaches 5. A filter type
          // added to the variant needs blur_x and blur_y or a place in the test above.
          return static_cast<int>(std::ceil(std::max(f.blur_x, f.blur_y)));
        }
      },
      filter);
}

}  // namespace

void installBitmapDraw(Vm& vm, Object* proto) {
  vm.method(proto, "draw", [](Vm& machine, Object* self, const Args& args) -> Value {
    RuntimeBitmap* target = bitmapOf(self);
    if (!target || args.size() < 1) return kBitmapError;
    const RuntimeBitmap* source = bitmapOf(args[0]);
    auto* clip = dynamic_cast<ClipObject*>(asObject(args[0]));
    auto timeline = clip ? clip->timeline(machine) : nullptr;
    const auto& rendering = bitmapRendering();
    // Having nothing to draw, or no draw function, is not an error: the target stays as it was.
    if ((!source && !timeline) || !rendering.draw) return Undefined{};
    std::optional<PixelArea> area;
    PixelRect r;
    // Without a rectangle object area stays unset, which is not the same as an area of size 0.
    // Negative sizes become 0.
    if (readRect(machine, args[4], r)) area = PixelArea{r.x, r.y, std::max(r.w, 0), std::max(r.h, 0)};
    // A bitmap drawn into itself reads a copy.
    std::optional<RuntimeBitmap> copy;
    // copy lives until the method returns, so source stays valid during the draw. Comparing
    // addresses also catches two script objects that share one bitmap.
    if (source == target) source = &copy.emplace(*target);
    rendering.draw(*target, machine.engine().movie(), timeline.get(), source, pixelMatrix(machine, args[1]),
                   colorTransformOf(machine, args[2]), area, machine.toBoolean(args[5]));
    return Undefined{};
  });
  vm.method(proto, "applyFilter", [](Vm& machine, Object* self, const Args& args) -> Value {
    RuntimeBitmap* target = bitmapOf(self);
    if (!target || args.size() < 4) return kBitmapError;
    const RuntimeBitmap* source = bitmapOf(args[0]);
    auto* filter = dynamic_cast<FilterObject*>(asObject(args[3]));
    PixelRect r;
    if (!source || !filter || !readRect(machine, args[1], r)) return kBitmapError;
    int x = 0, y = 0;
    readPoint(machine, args[2], x, y);
    const PixelRect area = clipTo(r, *source);
    const auto converted = filter->toFilter();
    const auto& rendering = bitmapRendering();
    // Wrong arguments gave -1 above; from here on a call with no work to do returns 0.
    if (area.empty() || !converted || !rendering.apply_filter) return 0.0;
    const RuntimeBitmap copy = *source;
    // The destination moves by what clipping cut: a rectangle at x = -3 clipped to 0 with
    // destination 10 lands at 13. The filter reads the copy, so its input holds still even when
    // source and target are the same bitmap.
    rendering.apply_filter(*target, copy, {area.x, area.y, area.w, area.h}, x + (area.x - r.x), y + (area.y - r.y),
                           *converted);
    return 0.0;
  });
  vm.method(proto, "generateFilterRect", [](Vm& machine, Object* self, const Args& args) -> Value {
    const RuntimeBitmap* b = bitmapOf(self);
    if (!b || args.size() < 2) return kBitmapError;
    PixelRect r;
    auto* filter = dynamic_cast<FilterObject*>(asObject(args[1]));
    if (!readRect(machine, args[0], r) || !filter) return kBitmapError;
    const auto converted = filter->toFilter();
    const int reach = converted ? reachOf(*converted) : 0;
    // With a reach of 4, {10, 10, 20, 20} becomes {6, 6, 28, 28}. The result is not clipped to the
    // bitmap, which only has to be live.
    return newRectangle(machine, r.x - reach, r.y - reach, r.w + 2.0 * reach, r.h + 2.0 * reach);
  });
}

}  // namespace tarnwick::swf::avm1
