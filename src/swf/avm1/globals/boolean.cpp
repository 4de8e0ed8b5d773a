/*
 * Installs Boolean: called as a function it converts its argument to a plain bool, and with `new`
 * it keeps that bool in the object's internal slot, where toString and valueOf find it.
 */
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {

void installBoolean(Vm& vm) {
  vm.boolean_proto = vm.make(vm.object_proto);
  FunctionObject* ctor = vm.nativeClass(
      "Boolean", [](Vm& machine, Object*, const Args& args) -> Value { return args.size() ? machine.toBoolean(args[0]) : Value(Undefined{}); },
      vm.boolean_proto);
  ctor->construct = [](Vm& machine, Object* self, const Args& args) -> Value {
    self->internal = machine.toBoolean(args[0]);
    return self;
  };
  vm.method(vm.boolean_proto, "toString", [](Vm& machine, Object* self, const Args&) -> Value {
    // An object that holds no bool inside gives undefined, not a converted value.
    return self && std::holds_alternative<bool>(self->internal) ? machine.toString(self->internal) : Value(Undefined{});
  });
  vm.method(vm.boolean_proto, "valueOf", [](Vm&, Object* self, const Args&) -> Value {
    return self && std::holds_alternative<bool>(self->internal) ? self->internal : Value(Undefined{});
  });
}

}  // namespace tarnwick::swf::avm1
