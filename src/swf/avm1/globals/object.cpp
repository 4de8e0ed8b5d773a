#include <cctype>

#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {

void installObject(Vm& vm) {
  Object* proto = vm.object_proto;
  FunctionObject* ctor = vm.nativeClass(
      "Object",
      [](Vm& machine, Object* self, const Args& args) -> Value {
        if (Object* o = machine.toObject(args[0])) return o;
        return self ? Value(self) : Value(machine.newObject());
      },
      proto);
  vm.object_ctor = ctor;
  vm.method(proto, "toString", [](Vm&, Object* self, const Args&) -> Value {
    if (self && self->kind() == ObjectKind::Function) return std::string("[type Function]");
    return std::string("[object Object]");
  });
  vm.method(proto, "toLocaleString", [](Vm&, Object*, const Args&) -> Value { return std::string("[object Object]"); });
  vm.method(proto, "valueOf", [](Vm&, Object* self, const Args&) -> Value {
    if (self && !isUndefined(self->internal)) return self->internal;
    return self ? Value(self) : Value(Undefined{});
  });
  vm.method(proto, "hasOwnProperty", [](Vm& machine, Object* self, const Args& args) -> Value {
    return self && args.size() > 0 && machine.hasOwn(self, machine.toString(args[0]));
  });
  vm.method(proto, "isPrototypeOf", [](Vm&, Object* self, const Args& args) -> Value {
    Object* o = asObject(args[0]);
    for (int n = 0; o && n < 256; ++n) {
      o = o->proto();
      if (o == self) return true;
    }
    return false;
  });
  vm.method(proto, "propertyIsEnumerable", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!self) return false;
    const Property* p = self->findOwn(machine.toString(args[0]));
    return p && !(p->flags & kDontEnum);
  });
  vm.method(proto, "addProperty", [](Vm& machine, Object* self, const Args& args) -> Value {
    const std::string name = machine.toString(args[0]);
    if (!self || name.empty() || !machine.isFunction(args[1])) return false;
    Object* setter = machine.isFunction(args[2]) ? asObject(args[2]) : nullptr;
    Property& p = self->put(name, Undefined{}, -1);
    p.getter = asObject(args[1]);
    p.setter = setter;
    return true;
  });
  vm.method(proto, "watch", [](Vm&, Object*, const Args&) -> Value { return false; });
  vm.method(proto, "unwatch", [](Vm&, Object*, const Args&) -> Value { return false; });
  vm.method(ctor, "registerClass", [](Vm& machine, Object*, const Args& args) -> Value {
    std::string name = machine.toString(args[0]);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Object* registered = asObject(args[1]);
    for (auto& entry : machine.registered_classes) {
      if (entry.first == name) {
        entry.second = registered;
        return true;
      }
    }
    machine.registered_classes.emplace_back(name, registered);
    return true;
  });
}

}  // namespace tarnwick::swf::avm1
