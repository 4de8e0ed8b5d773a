// ContextMenu and ContextMenuItem: the menus a script builds. No menu is
// ever shown, so onSelect never runs on its own.
#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

// The constructor, hideBuiltInItems and copy all go through this list, so a name added here is
// set, hidden and copied alike.
const char* const kBuiltIns[] = {"print", "forward_back", "rewind", "loop", "play", "quality", "zoom", "save"};

void setBuiltIns(Vm& vm, Object* menu, bool on) {
  // The flags are found through the script-visible property, which a script may have replaced; if
  // it holds no object, nothing is set.
  Object* items = asObject(vm.get(menu, "builtInItems"));
  if (!items) return;
  for (const char* name : kBuiltIns) vm.set(items, name, on);
}

}  // namespace

void installContextMenu(Vm& vm) {
  Object* proto = vm.newObject();
  vm.nativeClass(
      "ContextMenu",
      [](Vm& machine, Object* self, const Args& args) -> Value {
        if (!self) return Undefined{};
        machine.set(self, "onSelect", args[0]);
        // Each menu gets its own flags object, and it has to be in place before setBuiltIns, which
        // reads it back from the menu.
        machine.set(self, "builtInItems", machine.newObject());
        setBuiltIns(machine, self, true);
        machine.set(self, "customItems", machine.newArray());
        return Undefined{};
      },
      proto);
  vm.method(proto, "hideBuiltInItems", [](Vm& machine, Object* self, const Args&) -> Value {
    setBuiltIns(machine, self, false);
    return Undefined{};
  });
  vm.method(proto, "copy", [](Vm& machine, Object* self, const Args&) -> Value {
    if (!self) return Undefined{};
    // The copy is built by the constructor, so it starts with all built-in items on and no custom
    // items; the steps below overwrite both. Other properties a script added to the menu are not
    // carried over.
    Object* copy = asObject(machine.construct(machine.get(machine.global, "ContextMenu"), {machine.get(self, "onSelect")}));
    if (!copy) return Undefined{};
    Object* from = asObject(machine.get(self, "builtInItems"));
    Object* to = asObject(machine.get(copy, "builtInItems"));
    if (from && to) {
      for (const char* name : kBuiltIns) machine.set(to, name, machine.get(from, name));
    }
    std::vector<Value> items;
    if (auto* list = dynamic_cast<ArrayObject*>(asObject(machine.get(self, "customItems")))) {
      // Items are copied through their own copy method, so the two menus share no ContextMenuItem
      // made by this class.
      for (const Value& item : list->elements) items.push_back(machine.callMethod(item, "copy", {}));
    }
    machine.set(copy, "customItems", machine.newArray(std::move(items)));
    return copy;
  });

  Object* item = vm.newObject();
  vm.nativeClass(
      "ContextMenuItem",
      [](Vm& machine, Object* self, const Args& args) -> Value {
        if (!self) return Undefined{};
        machine.set(self, "caption", args[0]);
        machine.set(self, "onSelect", args[1]);
        machine.set(self, "separatorBefore", args.size() > 2 ? Value(machine.toBoolean(args[2])) : Value(false));
        // The defaults depend on the argument count, not the value: leaving `enabled` out gives
        // true, while passing undefined goes through toBoolean.
        machine.set(self, "enabled", args.size() > 3 ? Value(machine.toBoolean(args[3])) : Value(true));
        machine.set(self, "visible", args.size() > 4 ? Value(machine.toBoolean(args[4])) : Value(true));
        return Undefined{};
      },
      item);
  vm.method(item, "copy", [](Vm& machine, Object* self, const Args&) -> Value {
    if (!self) return Undefined{};
    std::vector<Value> fields;
    // This order has to match the constructor's parameters. All five are passed, so its defaults
    // never apply to a copy.
    for (const char* name : {"caption", "onSelect", "separatorBefore", "enabled", "visible"}) {
      fields.push_back(machine.get(self, name));
    }
    return machine.construct(machine.get(machine.global, "ContextMenuItem"), std::move(fields));
  });
}

}  // namespace tarnwick::swf::avm1
