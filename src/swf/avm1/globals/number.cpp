/*
 * Installs the script Number class, whose one constructor object serves two uses. A plain call
 * converts its argument and returns a bare number, while construction stores the converted number
 * in the new object's internal slot. toString and valueOf read that slot back, and answer
 * undefined when the receiver holds no number there.
 */
#include <cmath>
#include <limits>

#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {

void installNumber(Vm& vm) {
  vm.number_proto = vm.make(vm.object_proto);
  FunctionObject* ctor = vm.nativeClass(
      "Number", [](Vm& machine, Object*, const Args& args) -> Value { return args.size() ? machine.toNumber(args[0]) : 0.0; },
      vm.number_proto);
  ctor->construct = [](Vm& machine, Object* self, const Args& args) -> Value {
    self->internal = args.size() ? machine.toNumber(args[0]) : 0.0;
    return self;
  };
  ctor->put("MAX_VALUE", std::numeric_limits<double>::max(), kDontEnum | kDontDelete | kReadOnly);
  // denorm_min is the smallest positive double, about 4.9e-324; numeric_limits min() would give
  // the smallest normalised one, about 2.2e-308.
  ctor->put("MIN_VALUE", std::numeric_limits<double>::denorm_min(), kDontEnum | kDontDelete | kReadOnly);
  ctor->put("NaN", std::nan(""), kDontEnum | kDontDelete | kReadOnly);
  ctor->put("POSITIVE_INFINITY", HUGE_VAL, kDontEnum | kDontDelete | kReadOnly);
  ctor->put("NEGATIVE_INFINITY", -HUGE_VAL, kDontEnum | kDontDelete | kReadOnly);
  vm.method(vm.number_proto, "toString", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!self || !std::holds_alternative<double>(self->internal)) return Undefined{};
    const double radix = isUndefined(args[0]) ? 10 : machine.toNumber(args[0]);
    // A NaN radix must be replaced before the cast, since converting NaN to int is undefined in
    // C++. Fractions are cut, so 16.9 becomes 16.
    return numberToRadixString(std::get<double>(self->internal), std::isnan(radix) ? 10 : static_cast<int>(radix));
  });
  vm.method(vm.number_proto, "valueOf", [](Vm&, Object* self, const Args&) -> Value {
    return self && std::holds_alternative<double>(self->internal) ? self->internal : Value(Undefined{});
  });
}

}  // namespace tarnwick::swf::avm1
