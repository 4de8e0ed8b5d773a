// The networking classes of a player with no network: LocalConnection,
// NetConnection (NetStream is in net_stream.cpp), SharedObject (kept in memory for the run),
// FileReference and FileReferenceList. Their methods are there and answer as a player does when
// no peer, server or user ever responds.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "swf/avm1/array_object.h"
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

constexpr int kMaxCopyDepth = 32;
constexpr int kHidden = kDontEnum | kDontDelete | 0x4000;  // hidden from every version

// The connections of this player by name (lower case), hidden on the class.
Object* connections(Vm& vm) {
  Object* ctor = asObject(vm.get(vm.global, "LocalConnection"));
  const Property* p = ctor ? ctor->findOwn("__connections") : nullptr;
  return p ? asObject(p->value) : nullptr;
}

std::string connectionKey(Vm& vm, const Value& name) {
  std::string key = vm.toString(name);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

Object* holder(Vm& vm, const std::string& key) {
  Object* all = connections(vm);
  const Property* p = all ? all->findOwn(key) : nullptr;
  return p ? asObject(p->value) : nullptr;
}

// The connection's own methods cannot be called from afar.
bool isReserved(const std::string& method) {
  for (const char* name : {"send", "connect", "close", "allowDomain", "allowInsecureDomain", "domain"}) {
    if (method == name) return true;
  }
  return false;
}

// What a receiver gets of a value sent to it: a copy as the wire carries
// it. Clips and text fields do not travel; functions arrive as plain objects.
Value wireCopy(Vm& vm, const Value& value, int depth) {
  Object* o = asObject(value);
  if (!o) return value;
  if (depth > kMaxCopyDepth || o->kind() == ObjectKind::Clip || o->kind() == ObjectKind::TextField) {
    return Undefined{};
  }
  if (o->kind() == ObjectKind::Date) {
    return vm.construct(vm.get(vm.global, "Date"), {vm.callMethod(o, "getTime", {})});
  }
  const Value xml = vm.get(vm.global, "XML");
  if (vm.instanceOf(o, asObject(xml))) return vm.construct(xml, {vm.toString(o)});
  if (o->kind() == ObjectKind::Array) {
    const double length = vm.toNumber(vm.get(o, "length"));
    std::vector<Value> items;
    for (std::size_t i = 0; length > 0 && i < static_cast<std::size_t>(std::min(length, 1e6)); ++i) {
      vm.spend();
      items.push_back(wireCopy(vm, vm.get(o, std::to_string(i)), depth + 1));
    }
    return static_cast<Object*>(vm.newArray(std::move(items)));
  }
  Object* copy = vm.newObject();
  for (const std::string& name : vm.enumerate(o)) {
    vm.spend();
    vm.set(copy, name, wireCopy(vm, vm.get(o, name), depth + 1));
  }
  return copy;
}

// connect(name) takes a name no other connection holds; send(name, method,
// ...) calls that method on the connection holding the name when the tick
// ends, with copies of the arguments.
void installLocalConnection(Vm& vm) {
  Object* proto = vm.newObject();
  FunctionObject* ctor = silentClass(vm, "LocalConnection", proto);
  ctor->put("__connections", vm.make(nullptr), kHidden);
  vm.method(proto, "domain", [](Vm&, Object*, const Args&) -> Value { return std::string("localhost"); }, kFixed);
  vm.method(proto, "connect", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!self || !std::holds_alternative<std::string>(args[0])) return false;
    Object* all = connections(machine);
    const std::string key = connectionKey(machine, args[0]);
    if (key.empty() || key.find(':') != std::string::npos) return false;  // a domain is not the caller's to give
    if (!all || all->findOwn(key)) return false;
    for (const std::string& held : machine.enumerate(all)) {
      if (asObject(machine.get(all, held)) == self) return false;  // one name per connection
    }
    all->put(key, self);
    return true;
  }, kFixed);
  vm.method(proto, "close", [](Vm& machine, Object* self, const Args&) -> Value {
    Object* all = connections(machine);
    if (!all || !self) return Undefined{};
    for (const std::string& key : machine.enumerate(all)) {
      if (asObject(machine.get(all, key)) == self) machine.remove(all, key);
    }
    return Undefined{};
  }, kFixed);
  vm.method(proto, "send", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!std::holds_alternative<std::string>(args[0]) || !std::holds_alternative<std::string>(args[1])) return false;
    std::string key = connectionKey(machine, args[0]);
    // This player's own domain may come first, except before a name starting with _.
    if (key.starts_with("localhost:") && key.size() > 10 && key[10] != '_') key.erase(0, 10);
    const std::string method = machine.toString(args[1]);
    if (key.empty() || method.empty() || isReserved(method)) return false;
    std::vector<Value> sent;
    for (std::size_t i = 2; i < args.size(); ++i) sent.push_back(args[i]);
    machine.loader.schedule(machine, [self, key, method, sent, held = holder(machine, key) != nullptr](Vm& m) {
      // The name was held when sent: whoever holds it now receives.
      Object* receiver = held ? holder(m, key) : nullptr;
      // The sender hears whether anyone held the name.
      Object* info = m.newObject();
      info->put("level", std::string(receiver ? "status" : "error"));
      if (self) m.callMethod(self, "onStatus", {info});
      if (!receiver) return;
      std::vector<Value> copies;
      for (const Value& v : sent) copies.push_back(wireCopy(m, v, 0));
      m.callMethod(receiver, method, std::move(copies));
    });
    return true;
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

// FileReference and FileReferenceList: no file dialog ever opens, so
// nothing is chosen, sent or received.
void installFileReference(Vm& vm) {
  Object* net = flashPackage(vm, "net");
  Object* broadcaster = asObject(vm.get(vm.global, "AsBroadcaster"));
  for (const char* name : {"FileReference", "FileReferenceList"}) {
    Object* proto = vm.newObject();
    packageClass(vm, net, name, nothing, proto);
    vm.callMethod(broadcaster, "initialize", {proto});
    vm.method(proto, "browse", refuse);
  }
  Object* file = asObject(vm.get(asObject(vm.get(net, "FileReference")), "prototype"));
  vm.method(file, "upload", refuse);
  vm.method(file, "download", refuse);
  vm.method(file, "cancel", nothing);
}

}  // namespace

void installNet(Vm& vm) {
  installLocalConnection(vm);
  installNetConnection(vm);
  installNetStream(vm);
  installSharedObject(vm);
  if (vm.version() >= 8) installFileReference(vm);
}

}  // namespace tarnwick::swf::avm1
