// flash.text.TextRenderer: the anti-aliasing settings of device text, which
// this player draws one way only.
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {

void installTextRenderer(Vm& vm) {
  Object* proto = vm.newObject();
  FunctionObject* ctor = packageClass(
      vm, flashPackage(vm, "text"), "TextRenderer", [](Vm&, Object*, const Args&) -> Value { return Undefined{}; },
      proto);
  ctor->put("prototype", proto, kDontDelete);
  vm.method(ctor, "setAdvancedAntialiasingTable", [](Vm&, Object*, const Args&) -> Value { return Undefined{}; }, 0);
  ctor->put("maxLevel", 4.0, kReadOnly);
  ctor->put("displayMode", std::string("default"), kReadOnly);
}

}  // namespace tarnwick::swf::avm1
