#include "swf/avm1/globals/globals.h"

#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {

void installGlobals(Vm& vm) {
  vm.object_proto = vm.make(nullptr);
  vm.function_proto = vm.make(vm.object_proto);
  vm.global = vm.make(nullptr);  // the globals inherit nothing, not even toString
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
  if (vm.version() >= 8) {
    installGeom(vm);
    installExternalInterface(vm);
  }
  installXmlNode(vm);
  installXml(vm);
  installXmlSocket(vm);
  if (vm.version() >= 8) installBitmapData(vm);
  if (vm.version() >= 8) installFilters(vm);
  installTextField(vm);
  installTextFormat(vm);
  installSelection(vm);
  installStyleSheet(vm);
  installTextSnapshot(vm);
  installGlobalFunctions(vm);
  installSystem(vm);
  installSound(vm);
  installNet(vm);
  installContextMenu(vm);
  installPrintJob(vm);
  installLoadVars(vm);
  if (vm.version() >= 7) installMovieClipLoader(vm);
  installLoading(vm);
  installASnative(vm);
  // The player's own set-up leaves this helper variable behind as null.
  vm.global->put("o", Null{}, kDontEnum);
}

}  // namespace tarnwick::swf::avm1
