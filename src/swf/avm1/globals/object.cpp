/*
 * Installs what script objects inherit from the root prototype, plus the global ASSetPropFlags and
 * Object.registerClass. The methods work directly on an object's own property records and its list
 * of watchers. The two meet in addProperty, which runs an existing watcher once to settle the
 * starting value, and in unwatch, which refuses names that have become accessors. Class
 * registrations are kept on the Vm instead, keyed by symbol name.
 */
#include <algorithm>

#include "swf/avm1/array_object.h"

#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

// ASSetPropFlags(object, names, set, clear): names is null (every own
// property), an array or a comma-separated list.
Value setPropFlags(Vm& vm, Object*, const Args& args) {
  Object* o = asObject(args[0]);
  if (!o) return Undefined{};
  // Masking keeps the low 15 bits, so the result fits the 16-bit flags field: -1 becomes 0x7FFF,
  // which selects every flag in that range.
  const auto bits = [&](const Value& v) { return static_cast<std::uint16_t>(toInt32(vm.toNumber(v)) & 0x7FFF); };
  const std::uint16_t set = bits(args[2]);
  const std::uint16_t clear = isUndefined(args[3]) ? 0 : bits(args[3]);
  std::vector<std::string> names;
  if (isNull(args[1])) {
    names = o->ownNames();
  } else if (auto* list = dynamic_cast<ArrayObject*>(asObject(args[1]))) {
    for (const Value& v : list->elements) names.push_back(vm.toString(v));
  } else if (std::holds_alternative<std::string>(args[1])) {
    const std::string& all = std::get<std::string>(args[1]);
    std::size_t at = 0;
    // The <= lets a trailing comma yield a last empty name: "a," gives "a" and "". Names are not
    // trimmed, so "a, b" looks for " b" with its space.
    while (at <= all.size()) {
      const std::size_t comma = all.find(',', at);
      names.push_back(all.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }
  for (const std::string& name : names) {
    // Clearing comes before setting, so a bit in both masks ends up set: flags 7 with clear 7 and
    // set 1 leave 1. Names the object does not own are skipped, not created.
    if (Property* p = o->findOwn(name)) p->flags = static_cast<std::uint16_t>((p->flags & ~clear) | set);
  }
  return Undefined{};
}

}  // namespace

void installObject(Vm& vm) {
  Object* proto = vm.object_proto;
  FunctionObject* ctor = vm.nativeClass(
      "Object",
      [](Vm& machine, Object* self, const Args& args) -> Value {
        // An argument that converts to an object is the result, even under construction, where it
        // replaces the new self. Otherwise self is returned, or a fresh object if there is none.
        if (Object* o = machine.toObject(args[0])) return o;
        return self ? Value(self) : Value(machine.newObject());
      },
      proto);
  vm.object_ctor = ctor;
  vm.method(proto, "toString", [](Vm&, Object* self, const Args&) -> Value {
    if (self && self->kind() == ObjectKind::Function) return std::string("[type Function]");
    return std::string("[object Object]");
  });
  vm.method(proto, "toLocaleString", [](Vm&, Object*, const Args&) -> Value { return std::string("[object Object]"); });
  vm.method(proto, "valueOf", [](Vm&, Object* self, const Args&) -> Value {
    // The internal slot holds the primitive of a wrapper object, such as the number stored by the
    // Number constructor.
    if (self && !isUndefined(self->internal)) return self->internal;
    return self ? Value(self) : Value(Undefined{});
  });
  vm.method(proto, "hasOwnProperty", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!self || args.size() == 0) return false;
    return machine.hasOwn(self, isUndefined(args[0]) ? std::string("undefined") : machine.toString(args[0]));
  });
  vm.method(proto, "isPrototypeOf", [](Vm&, Object* self, const Args& args) -> Value {
    Object* o = asObject(args[0]);
    // The walk starts at the argument's prototype, so an object does not count as its own. The
    // limit of 256 steps ends it when the prototype chain loops.
    for (int n = 0; o && n < 256; ++n) {
      o = o->proto();
      if (o == self) return true;
    }
    return false;
  });
  vm.method(proto, "propertyIsEnumerable", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!self) return false;
    // Looks at own properties only; an inherited one gives false even if it would be enumerated.
    const Property* p = self->findOwn(machine.toString(args[0]));
    return p && !(p->flags & kDontEnum);
  });
  vm.method(proto, "addProperty", [](Vm& machine, Object* self, const Args& args) -> Value {
    const std::string name = machine.toString(args[0]);
    if (!self || name.empty() || !machine.isFunction(args[1])) return false;
    // A property without a setter needs an explicit null here; undefined is refused.
    if (!machine.isFunction(args[2]) && !isNull(args[2])) return false;
    Value data;
    if (const Property* old = self->findOwn(name)) data = old->value;
    if (const Object::Watcher* w = self->findWatcher(name)) {
      // The callback is copied out first because the script it runs may change the watcher list,
      // leaving w dangling. It receives the old value with undefined as the new one, and what it
      // returns becomes the stored value.
      Object* callback = w->callback;
      data = machine.call(callback, self, {name, data, Undefined{}, Value(w->user_data)});
    }
    Property& p = self->put(name, data, -1);
    p.getter = asObject(args[1]);
    p.setter = asObject(args[2]);
    return true;
  });
  vm.method(proto, "watch", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!self || !machine.isFunction(args[1])) return false;
    const std::string name = self->key(machine.toString(args[0]));
    // Each name has at most one watcher: watching it again replaces the callback and user data in
    // place.
    if (Object::Watcher* w = self->findWatcher(name)) {
      w->callback = asObject(args[1]);
      w->user_data = args[2];
    } else {
      self->watchers.push_back({name, asObject(args[1]), args[2]});
    }
    return true;
  });
  vm.method(proto, "unwatch", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!self) return false;
    const std::string name = self->key(machine.toString(args[0]));
    // A property made by addProperty keeps its watcher.
    if (const Property* p = self->findOwn(name); p && p->accessor()) return false;
    auto& list = self->watchers;
    const auto it = std::find_if(list.begin(), list.end(), [&](const Object::Watcher& w) { return w.name == name; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
  });
  vm.method(vm.global, "ASSetPropFlags", setPropFlags);
  vm.method(ctor, "registerClass", [](Vm& machine, Object*, const Args& args) -> Value {
    const std::string name = machine.symbolKey(machine.toString(args[0]));
    Object* registered = asObject(args[1]);
    // Registering a name again overwrites its entry, so the list holds one per name. A second
    // argument that is no object stores a null class under the name.
    for (auto& entry : machine.registered_classes) {
      if (entry.first == name) {
        entry.second = registered;
        return true;
      }
    }
    machine.registered_classes.emplace_back(name, registered);
    return true;
  });
}

}  // namespace tarnwick::swf::avm1
