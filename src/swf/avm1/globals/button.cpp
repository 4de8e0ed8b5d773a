// The Button class. Buttons on the stage are scripted through the clip
// prototype (clip_object.*); the class is there for movies that look for it.
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {

void installButton(Vm& vm) {
  vm.nativeClass("Button", [](Vm&, Object*, const Args&) -> Value { return Undefined{}; }, vm.newObject());
}

}  // namespace tarnwick::swf::avm1
