#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

// `this` for call and apply: the value as an object, or the globals when it
// has none (undefined, null, a primitive whose class is gone).
Object* thisOf(Vm& vm, const Value& value) {
  Object* o = vm.toObject(value);
  return o ? o : vm.global;
}

}  // namespace

void installFunction(Vm& vm) {
  Object* proto = vm.function_proto;
  FunctionObject* ctor = vm.nativeClass(
      "Function", [](Vm&, Object* self, const Args&) -> Value { return self ? Value(self) : Value(Undefined{}); },
      proto);
  vm.function_ctor = ctor;
  vm.global->findOwn("Function")->flags |= kFromSwf6;
  vm.method(proto, "call", [](Vm& machine, Object* self, const Args& args) -> Value {
    std::vector<Value> rest(args.all().size() > 1 ? args.all().begin() + 1 : args.all().end(), args.all().end());
    return machine.call(self, thisOf(machine, args[0]), std::move(rest));
  });
  vm.method(proto, "apply", [](Vm& machine, Object* self, const Args& args) -> Value {
    std::vector<Value> list;
    if (Object* a = asObject(args[1])) {
      const double n = machine.toNumber(machine.get(a, "length"));
      for (int i = 0; i < n && i < 10000; ++i) list.push_back(machine.get(a, std::to_string(i)));
    }
    return machine.call(self, thisOf(machine, args[0]), std::move(list));
  });
}

}  // namespace tarnwick::swf::avm1
