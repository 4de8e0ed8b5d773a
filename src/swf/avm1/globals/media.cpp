// Camera, Microphone and Video as a player with no capture devices has
// them: no device names, `get` finds nothing, and the settings do nothing.
#include <initializer_list>

#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

Value nothing(Vm&, Object*, const Args&) { return Undefined{}; }

// A device class: no devices to list or get, and setters that change nothing.
void deviceClass(Vm& vm, const char* name, std::initializer_list<const char*> setters) {
  Object* proto = vm.newObject();
  FunctionObject* ctor = vm.nativeClass(name, nothing, proto);
  ctor->put("names", vm.newArray(), kReadOnly);
  vm.method(ctor, "get", [](Vm&, Object*, const Args&) -> Value { return Null{}; }, 0);
  for (const char* setter : setters) vm.method(proto, setter, nothing);
}

}  // namespace

void installMedia(Vm& vm) {
  deviceClass(vm, "Camera", {"setMode", "setQuality", "setKeyFrameInterval", "setMotionLevel", "setLoopback", "setCursor"});
  deviceClass(vm, "Microphone",
              {"setSilenceLevel", "setRate", "setGain", "setUseEchoSuppression", "setCodec", "setFramesPerPacket",
               "setEncodeQuality"});
  Object* video = vm.newObject();
  vm.nativeClass("Video", nothing, video);
  vm.method(video, "attachVideo", nothing);
  vm.method(video, "clear", nothing);
}

}  // namespace tarnwick::swf::avm1
