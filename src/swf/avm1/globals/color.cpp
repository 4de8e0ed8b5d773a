// Color: tints a clip through its colour transform.
#include <cmath>
#include <cstdint>

#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

// The colour transform of the clip a Color was made for.
DisplayObject* targetOf(Vm& vm, Object* self, std::shared_ptr<Timeline>& clip) {
  if (!self) return nullptr;
  const Value target = vm.get(self, "target");
  if (const auto* path = std::get_if<std::string>(&target); path && path->empty()) return nullptr;  // no clip, not the root
  // The caller holds `clip`, so the timeline stays owned while the returned pointer is in use. The
  // target is looked up on each call, so a path means whatever clip it names at that moment. A
  // clip without a display object gives null as well.
  clip = vm.clipOf(target, vm.engine().rootTimeline());
  return clip ? vm.engine().displayObjectOf(*clip) : nullptr;
}

// The player keeps each part of the transform in 16 bits: offsets as
// integers, multipliers in 1/256ths. What does not fit wraps; NaN and
// infinities are 0.
double wrap16(double d) { return static_cast<std::int16_t>(toInt32(d)); }

// Reads a percentage (`multiplier`) or an offset the object has itself.
void setPart(Vm& vm, Object* o, const char* name, bool multiplier, double& part) {
  if (!vm.hasOwn(o, name)) return;
  const double d = vm.toNumber(vm.get(o, name));
  // A percentage loses what is finer than 1/256: 33 becomes 84.48, then 84, then 84 / 256 =
  // 0.328125. An offset of 40000 wraps to -25536.
  part = multiplier ? wrap16(d * 256 / 100) / 256 : wrap16(d);
}

}  // namespace

void installColor(Vm& vm) {
  Object* proto = vm.newObject();
  vm.nativeClass(
      "Color",
      [](Vm& machine, Object* self, const Args& args) -> Value {
        // The target is kept as given, a clip or a path, and resolved by targetOf in each method.
        if (self) self->put("target", args[0], kDontEnum | kDontDelete | kReadOnly);
        (void)machine;
        return self ? Value(self) : Value(Undefined{});
      },
      proto);
  vm.method(proto, "setRGB", [](Vm& machine, Object* self, const Args& args) -> Value {
    std::shared_ptr<Timeline> clip;
    DisplayObject* o = targetOf(machine, self, clip);
    if (!o) return Undefined{};
    const std::uint32_t rgb = toUint32(machine.toNumber(args[0]));
    ColorTransform& t = o->color_transform;
    // With the colour multipliers at 0 the clip's own colours vanish and the offsets alone give
    // the tint: 0xFF8000 sets 255, 128 and 0. Alpha keeps its values.
    t.r_mult = t.g_mult = t.b_mult = 0;
    t.r_add = (rgb >> 16) & 0xFF;
    t.g_add = (rgb >> 8) & 0xFF;
    t.b_add = rgb & 0xFF;
    machine.engine().markScripted(*clip);
    return Undefined{};
  });
  vm.method(proto, "getRGB", [](Vm& machine, Object* self, const Args&) -> Value {
    std::shared_ptr<Timeline> clip;
    DisplayObject* o = targetOf(machine, self, clip);
    if (!o) return Undefined{};
    const ColorTransform& t = o->color_transform;
    const auto part = [](double v) { return static_cast<std::int32_t>(wrap16(v)); };
    // Offsets can be negative, so the shift is done on the unsigned value.
    const auto shifted = [&](double v, int by) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(part(v)) << by); };
    // The parts are not masked to 8 bits, so offsets from setTransform can spill over their
    // neighbours: a b_add of -1 has all bits set and makes the whole result -1.
    return static_cast<double>(shifted(t.r_add, 16) | shifted(t.g_add, 8) | part(t.b_add));
  });
  vm.method(proto, "getTransform", [](Vm& machine, Object* self, const Args&) -> Value {
    std::shared_ptr<Timeline> clip;
    DisplayObject* o = targetOf(machine, self, clip);
    if (!o) return Undefined{};
    const ColorTransform& t = o->color_transform;
    Object* r = machine.newObject();
    // Multipliers go out as percentages, 0.5 as 50, which is the scale setTransform takes. The
    // object is a copy, so changing it does nothing to the clip until it is passed back.
    machine.set(r, "ra", t.r_mult * 100);
    machine.set(r, "rb", t.r_add);
    machine.set(r, "ga", t.g_mult * 100);
    machine.set(r, "gb", t.g_add);
    machine.set(r, "ba", t.b_mult * 100);
    machine.set(r, "bb", t.b_add);
    machine.set(r, "aa", t.a_mult * 100);
    machine.set(r, "ab", t.a_add);
    return r;
  });
  vm.method(proto, "setTransform", [](Vm& machine, Object* self, const Args& args) -> Value {
    std::shared_ptr<Timeline> clip;
    DisplayObject* o = targetOf(machine, self, clip);
    Object* in = asObject(args[0]);
    if (!o || !in) return Undefined{};
    ColorTransform& t = o->color_transform;
    // Each part is optional: {ra: 50} changes the red multiplier and leaves the other seven as
    // they are.
    setPart(machine, in, "ra", true, t.r_mult);
    setPart(machine, in, "rb", false, t.r_add);
    setPart(machine, in, "ga", true, t.g_mult);
    setPart(machine, in, "gb", false, t.g_add);
    setPart(machine, in, "ba", true, t.b_mult);
    setPart(machine, in, "bb", false, t.b_add);
    setPart(machine, in, "aa", true, t.a_mult);
    setPart(machine, in, "ab", false, t.a_add);
    machine.engine().markScripted(*clip);
    return Undefined{};
  });
}

}  // namespace tarnwick::swf::avm1
