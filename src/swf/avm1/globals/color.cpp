// Color: tints a clip through its colour transform.
#include <cmath>

#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

// The colour transform of the clip a Color was made for.
DisplayObject* targetOf(Vm& vm, Object* self, std::shared_ptr<Timeline>& clip) {
  if (!self) return nullptr;
  clip = vm.clipOf(vm.get(self, "target"), vm.engine().rootTimeline());
  return clip ? vm.engine().displayObjectOf(*clip) : nullptr;
}

double number(Vm& vm, Object* o, const char* name, double fallback) {
  if (!vm.has(o, name)) return fallback;
  const double d = vm.toNumber(vm.get(o, name));
  return std::isnan(d) ? fallback : d;
}

}  // namespace

void installColor(Vm& vm) {
  Object* proto = vm.newObject();
  vm.nativeClass(
      "Color",
      [](Vm& machine, Object* self, const Args& args) -> Value {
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
    const auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)); };
    return static_cast<double>((channel(t.r_add) << 16) | (channel(t.g_add) << 8) | channel(t.b_add));
  });
  vm.method(proto, "getTransform", [](Vm& machine, Object* self, const Args&) -> Value {
    std::shared_ptr<Timeline> clip;
    DisplayObject* o = targetOf(machine, self, clip);
    if (!o) return Undefined{};
    const ColorTransform& t = o->color_transform;
    Object* r = machine.newObject();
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
    t.r_mult = number(machine, in, "ra", t.r_mult * 100) / 100;
    t.r_add = number(machine, in, "rb", t.r_add);
    t.g_mult = number(machine, in, "ga", t.g_mult * 100) / 100;
    t.g_add = number(machine, in, "gb", t.g_add);
    t.b_mult = number(machine, in, "ba", t.b_mult * 100) / 100;
    t.b_add = number(machine, in, "bb", t.b_add);
    t.a_mult = number(machine, in, "aa", t.a_mult * 100) / 100;
    t.a_add = number(machine, in, "ab", t.a_add);
    machine.engine().markScripted(*clip);
    return Undefined{};
  });
}

}  // namespace tarnwick::swf::avm1
