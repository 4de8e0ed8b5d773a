// PrintJob: no printer is ever there. The page and paper sizes read as 0
// whatever a script writes, and the prototype inherits nothing (instances
// print as "[type Object]").
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {

void installPrintJob(Vm& vm) {
  Object* proto = vm.make(nullptr);
  vm.nativeClass("PrintJob", [](Vm&, Object*, const Args&) -> Value { return Undefined{}; }, proto);
  FunctionObject* zero = vm.newNative([](Vm&, Object*, const Args&) -> Value { return 0.0; });
  FunctionObject* ignore = vm.newNative([](Vm&, Object*, const Args&) -> Value { return Undefined{}; });
  for (const char* name : {"paperHeight", "paperWidth", "pageHeight", "pageWidth", "orientation"}) {
    Property& p = proto->put(name, Undefined{}, kDontDelete);
    p.getter = zero;
    p.setter = ignore;
  }
}

}  // namespace tarnwick::swf::avm1
