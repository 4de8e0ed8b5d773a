#include "swf/avm1/globals/globals.h"

#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {

void installGlobals(Vm& vm) {
  vm.object_proto = vm.make(nullptr);
  vm.function_proto = vm.make(vm.object_proto);
  vm.global = vm.make(vm.object_proto);
  installObject(vm);
  installFunction(vm);
  installArray(vm);
  installString(vm);
  installNumber(vm);
  installBoolean(vm);
  installMath(vm);
  installDate(vm);
  installError(vm);
  installMovieClip(vm);
  installDrawing(vm);
  installBroadcaster(vm);
  installStage(vm);
  installColor(vm);
  if (vm.version() >= 8) installGeom(vm);
  installTextField(vm);
  installTextFormat(vm);
  installSelection(vm);
  installStyleSheet(vm);
  installTextSnapshot(vm);
  installGlobalFunctions(vm);
}

}  // namespace tarnwick::swf::avm1
