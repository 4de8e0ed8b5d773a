/*
 * Sets up the globals that a Vm's scripts see. installGlobals creates the root prototypes and the
 * globals object, then runs the installers that fill them. The two helpers above it let installers
 * place classes in packages under `flash` instead of directly in the globals.
 */
#include "swf/avm1/globals/globals.h"

#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {

Object* flashPackage(Vm& vm, const char* name) {
  Object* flash = asObject(vm.get(vm.global, "flash"));
  if (!flash) {
    flash = vm.newObject();
    vm.global->put("flash", flash, kDontEnum);
  }
  Object* package = asObject(vm.get(flash, name));
  // An existing package is reused, so several installers can add classes to the same one.
  if (!package) {
    package = vm.newObject();
    flash->put(name, package);
  }
  return package;
}

FunctionObject* packageClass(Vm& vm, Object* package, const std::string& name, NativeFn ctor, Object* proto) {
  FunctionObject* f = vm.nativeClass(name, ctor, proto);
  // nativeClass has registered the class as a global; removing that entry leaves the package as
  // its only place.
  vm.global->erase(name);
  package->put(name, f);
  return f;
}

void installGlobals(Vm& vm) {
  // These three come first because the installers hang their classes and methods on them.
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
  // Below version 8 these installers do not run.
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
  installMovieClipLoader(vm);
  installButton(vm);
  installMedia(vm);
  if (vm.version() >= 8) installTextRenderer(vm);
  installLoading(vm);
  installASnative(vm);
  // The player's own set-up leaves this helper variable behind as null.
  vm.global->put("o", Null{}, kDontEnum);
}

}  // namespace tarnwick::swf::avm1
