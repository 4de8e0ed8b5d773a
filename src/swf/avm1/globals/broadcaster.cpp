/*
 * Lets a script object keep a list of listeners and send them messages by name. The list is an
 * ordinary script array in the object's _listeners property, and each method looks it up again
 * through `self`, so one set of functions serves all broadcasters. An object has to go through
 * initialize, which gives it the methods and an empty list, before adding or broadcasting has an
 * effect.
 */
#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

// Null when _listeners is missing or is not an array; the callers check for that.
ArrayObject* listeners(Vm& vm, Object* self) { return dynamic_cast<ArrayObject*>(asObject(vm.get(self, "_listeners"))); }

// Takes out the first match alone. The erase invalidates the iterator, so the loop has to end
// there.
bool removeFirst(Vm& vm, ArrayObject* list, const Value& listener) {
  for (auto it = list->elements.begin(); it != list->elements.end(); ++it) {
    if (vm.looseEquals(*it, listener)) {
      list->elements.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace

void installBroadcaster(Vm& vm) {
  Object* proto = vm.newObject();
  FunctionObject* ctor = vm.nativeClass("AsBroadcaster", [](Vm&, Object*, const Args&) -> Value { return Undefined{}; }, proto);
  ctor->findOwn("prototype")->flags |= kFromSwf6;
  FunctionObject* add = vm.method(ctor, "addListener", [](Vm& machine, Object* self, const Args& args) -> Value {
    // A listener already there (by ==) moves to the end.
    if (ArrayObject* list = listeners(machine, self)) {
      removeFirst(machine, list, args[0]);
      list->elements.push_back(args[0]);
    }
    return true;
  });
  FunctionObject* remove = vm.method(ctor, "removeListener", [](Vm& machine, Object* self, const Args& args) -> Value {
    ArrayObject* list = listeners(machine, self);
    return list && removeFirst(machine, list, args[0]);
  });
  FunctionObject* broadcast = vm.method(ctor, "broadcastMessage", [](Vm& machine, Object* self, const Args& args) -> Value {
    ArrayObject* list = listeners(machine, self);
    if (!list || args.size() == 0) return Undefined{};
    // Undefined is spelled out here because an empty name has a meaning of its own below.
    const std::string name = isUndefined(args[0]) ? std::string("undefined") : machine.toString(args[0]);
    std::vector<Value> rest(args.all().size() > 1 ? args.all().begin() + 1 : args.all().end(), args.all().end());
    // The loop runs over a copy, since a listener may add or remove listeners while it handles the
    // message.
    const std::vector<Value> targets = list->elements;
    for (const Value& t : targets) {
      if (name.empty()) {
        machine.call(t, asObject(t), rest);  // an empty name calls the listener itself
      } else {
        machine.callMethod(t, name, rest);
      }
    }
    return targets.empty() ? Value(Undefined{}) : Value(true);
  });
  // The underscored names share the function objects made above.
  ctor->put("_add", add, kDontEnum);
  ctor->put("_remove", remove, kDontEnum);
  ctor->put("_broadcast", broadcast, kDontEnum);
  vm.method(ctor, "initialize", [](Vm& machine, Object*, const Args& args) -> Value {
    Object* o = asObject(args[0]);
    if (!o) return Undefined{};
    Object* b = asObject(machine.get(machine.global, "AsBroadcaster"));
    o->put("broadcastMessage", machine.get(b, "broadcastMessage"), kDontEnum);
    o->put("addListener", machine.get(b, "addListener"), kDontEnum);
    o->put("removeListener", machine.get(b, "removeListener"), kDontEnum);
    // A second initialize puts a new array here, which drops the listeners added before.
    o->put("_listeners", machine.newArray(), kDontEnum);
    return Undefined{};
  });
}

}  // namespace tarnwick::swf::avm1
