// System (capabilities, security, IME) and Accessibility: what a player
// without a screen reader, IME or clipboard reports.
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {

// Builds two global objects out of constants and methods without effect. Two values depend on the
// movie: exactSettings on its version and sandboxType on its file attributes. AsBroadcaster must
// be in the global object already, as the IME object is initialized with it.
void installSystem(Vm& vm) {
  Object* system = vm.newObject();
  vm.global->put("System", system, kDontEnum);
  system->put("useCodepage", false);
  system->put("exactSettings", vm.version() >= 7);
  // Both methods accept their arguments and do nothing, so a script that calls them simply carries
  // on.
  vm.method(system, "setClipboard", [](Vm&, Object*, const Args&) -> Value { return Undefined{}; });
  vm.method(system, "showSettings", [](Vm&, Object*, const Args&) -> Value { return Undefined{}; });

  Object* capabilities = vm.newObject();
  system->put("capabilities", capabilities);
  // The values are constants and are not read from the machine, so a movie that adapts to screen
  // size or language behaves the same on every host.
  const std::pair<const char*, Value> facts[] = {
      {"avHardwareDisable", true},     {"hasAccessibility", false},   {"hasAudio", true},
      {"hasAudioEncoder", false},      {"hasEmbeddedVideo", true},    {"hasIME", false},
      {"hasMP3", true},                {"hasPrinting", false},        {"hasScreenBroadcast", false},
      {"hasScreenPlayback", false},    {"hasStreamingAudio", true},   {"hasStreamingVideo", true},
      {"hasVideoEncoder", false},      {"isDebugger", false},         {"language", std::string("en")},
      {"localFileReadDisable", false}, {"manufacturer", std::string("Adobe Linux")},
      {"os", std::string("Linux")},    {"pixelAspectRatio", 1.0},     {"playerType", std::string("StandAlone")},
      {"screenColor", std::string("color")}, {"screenDPI", 72.0},    {"screenResolutionX", 1024.0},
      {"screenResolutionY", 768.0},    {"version", std::string("LNX 10,0,0,0")},
  };
  for (const auto& [name, value] : facts) capabilities->put(name, value);

  Object* security = vm.newObject();
  system->put("security", security);
  // A movie read from a file may reach the network or other files, as its attributes ask.
  const auto& attributes = vm.engine().movie().fileAttributes();
  // The attributes are optional, so their presence is tested first; a movie without them counts as
  // local with file access.
  security->put("sandboxType", std::string(attributes && attributes->use_network ? "localWithNetwork" : "localWithFile"));
  // These calls return undefined and change no state, so sandboxType stays as set above.
  for (const char* name : {"allowDomain", "allowInsecureDomain", "loadPolicyFile"}) {
    vm.method(security, name, [](Vm&, Object*, const Args&) -> Value { return Undefined{}; });
  }

  Object* ime = vm.newObject();
  system->put("IME", ime);
  // The methods agree with hasIME being false: the setters and doConversion answer false for "not
  // done", and the mode is "UNKNOWN".
  vm.method(ime, "getEnabled", [](Vm&, Object*, const Args&) -> Value { return false; });
  vm.method(ime, "setEnabled", [](Vm&, Object*, const Args&) -> Value { return false; });
  vm.method(ime, "getConversionMode", [](Vm&, Object*, const Args&) -> Value { return std::string("UNKNOWN"); });
  vm.method(ime, "setConversionMode", [](Vm&, Object*, const Args&) -> Value { return false; });
  vm.method(ime, "setCompositionString", [](Vm&, Object*, const Args&) -> Value { return false; });
  vm.method(ime, "doConversion", [](Vm&, Object*, const Args&) -> Value { return false; });
  // Gives the object the listener methods of a broadcaster, so that a script can call addListener
  // on it, although none of the methods above sends a message.
  vm.callMethod(vm.get(vm.global, "AsBroadcaster"), "initialize", {ime});

  Object* accessibility = vm.newObject();
  vm.global->put("Accessibility", accessibility, kDontEnum);
  // Matches hasAccessibility in the capabilities; the two have to change together.
  vm.method(accessibility, "isActive", [](Vm&, Object*, const Args&) -> Value { return false; });
  vm.method(accessibility, "updateProperties", [](Vm&, Object*, const Args&) -> Value { return Undefined{}; });
}

}  // namespace tarnwick::swf::avm1
