// LoadVars: name=value pairs loaded from a file beside the movie, decoded
// into the object, and the object's own properties as such a text.
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/globals/loading.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

Value load(Vm& vm, Object* self, const Args& args) {
  if (!self || args.size() == 0) return false;
  return loadText(vm, self, vm.toString(args[0]));
}

// Nothing is ever sent: the answer is read from the file the URL names.
Value sendAndLoad(Vm& vm, Object* self, const Args& args) {
  Object* target = asObject(args[1]);
  if (!self || args.size() == 0 || !target) return false;
  vm.log("LoadVars.sendAndLoad: nothing sent to " + vm.toString(args[0]));
  return loadText(vm, target, vm.toString(args[0]));
}

Value send(Vm& vm, Object* self, const Args& args) {
  if (!self || args.size() == 0) return false;
  vm.log("LoadVars.send ignored: " + vm.toString(args[0]));
  return true;
}

Value decode(Vm& vm, Object* self, const Args& args) {
  if (self && args.size() > 0) decodeInto(vm, self, vm.toString(args[0]));
  return Undefined{};
}

Value toString(Vm& vm, Object* self, const Args&) {
  if (!self) return std::string();
  std::string out;
  for (const std::string& name : vm.enumerate(self)) {
    if (!out.empty()) out += '&';
    out += encodeFormPart(name) + '=' + encodeFormPart(vm.toString(vm.get(self, name)));
  }
  return out;
}

// What a load ends in unless a script replaces it.
Value onData(Vm& vm, Object* self, const Args& args) {
  if (!self) return Undefined{};
  if (isUndefined(args[0])) {
    vm.callMethod(self, "onLoad", {false});
    return Undefined{};
  }
  vm.callMethod(self, "decode", {args[0]});
  self->put("loaded", true, kDontEnum);
  vm.callMethod(self, "onLoad", {true});
  return Undefined{};
}

}  // namespace

void installLoadVars(Vm& vm) {
  Object* proto = vm.newObject();
  vm.nativeClass("LoadVars", [](Vm&, Object* self, const Args&) -> Value { return self ? Value(self) : Value(Undefined{}); },
                 proto);
  proto->put("contentType", std::string("application/x-www-form-urlencoded"), kDontEnum);
  vm.method(proto, "load", load);
  vm.method(proto, "send", send);
  vm.method(proto, "sendAndLoad", sendAndLoad);
  vm.method(proto, "decode", decode);
  vm.method(proto, "toString", toString);
  vm.method(proto, "getBytesLoaded", [](Vm& machine, Object* self, const Args&) { return bytesLoaded(machine, self); });
  vm.method(proto, "getBytesTotal", [](Vm& machine, Object* self, const Args&) { return bytesTotal(machine, self); });
  vm.method(proto, "onData", onData);
  vm.method(proto, "onLoad", [](Vm&, Object*, const Args&) -> Value { return Undefined{}; });
}

}  // namespace tarnwick::swf::avm1
