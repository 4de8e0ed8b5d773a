/*
 * Gives scripts the blend mode, bitmap caching, scroll rectangle and opaque background of a clip,
 * from version 8 on. Both entry points return false for names they do not handle, and true
 * otherwise, even when a write changes nothing. The values live in the clip's display object,
 * looked up anew on each call; without one, reads give defaults and writes are ignored.
 */
#include <array>
#include <cmath>
#include <optional>

#include "swf/avm1/clip_object.h"
#include "swf/avm1/globals/bitmap_data.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

// Blend mode names by their code, from 1 (normal).
constexpr std::array<const char*, 14> kBlendModes = {"normal",     "layer", "multiply", "screen",   "lighten",
                                                     "darken",     "difference", "add", "subtract", "invert",
                                                     "alpha",      "erase", "overlay",  "hardlight"};

// The blend mode a script value names; nothing for values that change nothing.
std::optional<BlendMode> blendModeOf(Vm& vm, const Value& v) {
  if (isNullish(v)) return BlendMode::Normal;
  if (const auto* n = std::get_if<double>(&v)) {
    if (!std::isfinite(*n)) return std::nullopt;
    // Only the low byte counts, so 257 acts as 1 and 256 as 0, which is normal. Codes 15 to 255
    // name no mode and change nothing.
    const auto code = static_cast<std::uint8_t>(static_cast<std::uint32_t>(toInt32(*n)));
    if (code == 0) return BlendMode::Normal;
    if (code > kBlendModes.size()) return std::nullopt;
    return static_cast<BlendMode>(code);
  }
  if (!std::holds_alternative<std::string>(v)) return std::nullopt;
  const std::string name = vm.toString(v);
  for (std::size_t i = 0; i < kBlendModes.size(); ++i) {
    // Codes start at 1, so "multiply" at position 2 gives code 3. The match is exact, case
    // included.
    if (name == kBlendModes[i]) return static_cast<BlendMode>(i + 1);
  }
  return std::nullopt;
}

// The scrollRect an object names; nothing (no scrolling) for anything else.
std::optional<DisplayObject::ScrollRect> scrollRectOf(Vm& vm, const Value& v) {
  Object* r = asObject(v);
  if (!r) return std::nullopt;
  auto n = [&](const char* k) {
    const double d = vm.toNumber(vm.get(r, k));
    // A missing or non-numeric field must not put NaN or infinity into the rectangle, so it counts
    // as 0.
    return std::isfinite(d) ? d : 0.0;
  };
  return DisplayObject::ScrollRect{n("x"), n("y"), n("width"), n("height")};
}

}  // namespace

bool getLookProperty(Vm& vm, const std::shared_ptr<Timeline>& clip, const std::string& name, Value& out) {
  if (vm.version() < 8) return false;
  const DisplayObject* o = vm.engine().displayObjectOf(*clip);
  if (name == "blendMode") {
    // The range check guards the table lookup: code 0 would otherwise index before its start.
    const auto code = static_cast<std::size_t>(o ? o->blend_mode : BlendMode::Normal);
    out = std::string(code >= 1 && code <= kBlendModes.size() ? kBlendModes[code - 1] : "normal");
  } else if (name == "cacheAsBitmap") {
    out = o && o->cache_as_bitmap;
  } else if (name == "scrollRect") {
    if (o && o->scroll_rect) {
      const auto& r = *o->scroll_rect;
      // The script gets an object built from the stored numbers, and has to assign a rectangle
      // back to change the scrolling.
      out = newRectangle(vm, r.x, r.y, r.width, r.height);
    } else {
      out = Undefined{};
    }
  } else if (name == "opaqueBackground") {
    if (o && o->background_color) {
      const Rgba& c = *o->background_color;
      // Packs the colour as 0xRRGGBB without alpha: red 255, green 128, blue 0 reads as 16744448.
      out = static_cast<double>((c.r << 16) | (c.g << 8) | c.b);
    } else {
      out = Undefined{};
    }
  } else {
    return false;
  }
  return true;
}

bool setLookProperty(Vm& vm, const std::shared_ptr<Timeline>& clip, const std::string& name, const Value& v) {
  if (vm.version() < 8 ||
      (name != "blendMode" && name != "cacheAsBitmap" && name != "opaqueBackground" && name != "scrollRect")) {
    return false;
  }
  DisplayObject* o = vm.engine().displayObjectOf(*clip);
  if (!o) return true;
  if (name == "blendMode") {
    // An unknown mode leaves the present one in place, whereas null or undefined resets it to
    // normal.
    if (const auto mode = blendModeOf(vm, v)) o->blend_mode = *mode;
  } else if (name == "cacheAsBitmap") {
    o->cache_as_bitmap = vm.toBoolean(v);
  } else if (name == "scrollRect") {
    // Anything but an object clears the rectangle and so ends scrolling.
    o->scroll_rect = scrollRectOf(vm, v);
  } else if (isNullish(v)) {
    o->background_color.reset();
  } else {
    // Bits above the low 24 are dropped by the casts, and alpha is set to 255, so the background
    // is opaque whatever number is given.
    const auto rgb = static_cast<std::uint32_t>(toInt32(vm.toNumber(v)));
    o->background_color = Rgba{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                               static_cast<std::uint8_t>(rgb), 255};
  }
  return true;
}

}  // namespace tarnwick::swf::avm1
