/*
 * Builds the script Error class: instances inherit from error_proto, which supplies the default
 * name and message and a toString that returns the message.
 */
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {

void installError(Vm& vm) {
  vm.error_proto = vm.make(vm.object_proto);
  vm.nativeClass(
      "Error",
      [](Vm&, Object* self, const Args& args) -> Value {
        // An undefined message stores nothing, so reading it finds the prototype's text.
        if (self && !isUndefined(args[0])) self->put("message", args[0]);
        return self ? Value(self) : Value(Undefined{});
      },
      vm.error_proto);
  vm.error_proto->put("name", std::string("Error"), kDontEnum);
  vm.error_proto->put("message", std::string("Error"), kDontEnum);
  vm.method(vm.error_proto, "toString",
            [](Vm& machine, Object* self, const Args&) -> Value { return machine.toString(machine.get(self, "message")); });
}

}  // namespace tarnwick::swf::avm1
