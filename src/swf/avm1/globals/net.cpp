// The networking classes of a player with no network: LocalConnection,
// NetConnection (NetStream is in net_stream.cpp), SharedObject (kept in memory for the run) and
// FileReference. Their methods are there and answer as a player does when
// no peer, server or user ever responds.
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

constexpr int kFixed = kDontEnum | kDontDelete;

Value nothing(Vm&, Object*, const Args&) { return Undefined{}; }
Value refuse(Vm&, Object*, const Args&) { return false; }

FunctionObject* silentClass(Vm& vm, const std::string& name, Object* proto) {
  return vm.nativeClass(name, [](Vm&, Object*, const Args&) -> Value { return Undefined{}; }, proto);
}

void installLocalConnection(Vm& vm) {
  Object* proto = vm.newObject();
  silentClass(vm, "LocalConnection", proto);
  vm.method(proto, "domain", [](Vm&, Object*, const Args&) -> Value { return std::string("localhost"); }, kFixed);
  vm.method(proto, "connect", [](Vm& machine, Object*, const Args& args) -> Value {
    return std::holds_alternative<std::string>(args[0]) && !machine.toString(args[0]).empty();
  }, kFixed);
  vm.method(proto, "close", nothing, kFixed);
  vm.method(proto, "send", [](Vm&, Object*, const Args& args) -> Value {
    return std::holds_alternative<std::string>(args[0]) && std::holds_alternative<std::string>(args[1]);
  }, kFixed);
}

// A connection to null plays files beside the movie; a server is never reached.
void installNetConnection(Vm& vm) {
  Object* proto = vm.newObject();
  vm.nativeClass(
      "NetConnection",
      [](Vm&, Object* self, const Args&) -> Value {
        if (self) self->put("isConnected", false);
        return Undefined{};
      },
      proto);
  vm.method(proto, "connect", [](Vm&, Object* self, const Args& args) -> Value {
    const bool local = args.size() > 0 && std::holds_alternative<Null>(args[0]);
    if (self) self->put("isConnected", local);
    return local;
  }, kFixed);
  vm.method(proto, "close", [](Vm&, Object* self, const Args&) -> Value {
    if (self) self->put("isConnected", false);
    return Undefined{};
  }, kFixed);
  vm.method(proto, "call", nothing, kFixed);
  vm.method(proto, "addHeader", nothing, kFixed);
}

// SharedObject.getLocal gives the same object for the same name during a
// run; nothing reaches the disk.
void installSharedObject(Vm& vm) {
  Object* proto = vm.newObject();
  FunctionObject* ctor = silentClass(vm, "SharedObject", proto);
  Object* store = vm.make(nullptr);
  ctor->put("__store", store, kDontEnum | kDontDelete | 0x4000);  // hidden from every version
  vm.method(ctor, "getLocal", [](Vm& machine, Object* self, const Args& args) -> Value {
    const std::string name = machine.toString(args[0]) + "\n" + machine.toString(args[1]);
    Object* cache = self ? asObject(self->findOwn("__store") ? self->findOwn("__store")->value : Value()) : nullptr;
    if (!cache) return Null{};
    if (const Property* p = cache->findOwn(name)) return p->value;
    Object* shared = machine.make(asObject(machine.get(self, "prototype")));
    shared->put("data", machine.newObject(), kDontDelete);
    cache->put(name, shared);
    return shared;
  });
  vm.method(ctor, "getRemote", [](Vm&, Object*, const Args&) -> Value { return Null{}; });
  vm.method(proto, "flush", [](Vm&, Object*, const Args&) -> Value { return true; });
  vm.method(proto, "clear", [](Vm& machine, Object* self, const Args&) -> Value {
    if (self) self->put("data", machine.newObject(), kDontDelete);
    return Undefined{};
  });
  vm.method(proto, "getSize", [](Vm&, Object*, const Args&) -> Value { return 0.0; });
  vm.method(proto, "close", nothing);
  vm.method(proto, "connect", refuse);
  vm.method(proto, "send", nothing);
  vm.method(proto, "setFps", refuse);
}

}  // namespace

void installNet(Vm& vm) {
  installLocalConnection(vm);
  installNetConnection(vm);
  installNetStream(vm);
  installSharedObject(vm);
}

}  // namespace tarnwick::swf::avm1
