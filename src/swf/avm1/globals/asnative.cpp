// ASnative(major, minor): the player's built-in functions by number;
// ASSetNative, which installs a run of them on an object under new names,
// and ASSetNativeAccessor, which makes properties of getter and setter pairs.
#include <cmath>
#include <map>
#include <utility>

#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

struct NativeId {
  int major;
  int minor;
  const char* owner;  // a global, its prototype ("Date.prototype") or "" for the globals
  const char* name;
};

constexpr NativeId kNativeIds[] = {
    {100, 0, "", "escape"},     {100, 1, "", "unescape"},     {100, 2, "", "parseInt"},
    {100, 3, "", "parseFloat"}, {200, 0, "Math", "abs"},      {200, 1, "Math", "min"},
    {200, 2, "Math", "max"},    {200, 3, "Math", "sin"},      {200, 4, "Math", "cos"},
    {200, 5, "Math", "atan2"},  {200, 6, "Math", "tan"},      {200, 7, "Math", "exp"},
    {200, 8, "Math", "log"},    {200, 9, "Math", "sqrt"},     {200, 10, "Math", "round"},
    {200, 11, "Math", "random"}, {200, 12, "Math", "floor"},  {200, 13, "Math", "ceil"},
    {200, 14, "Math", "atan"},  {200, 15, "Math", "asin"},    {200, 16, "Math", "acos"},
    {200, 17, "Math", "pow"},   {103, 0, "Date.prototype", "getFullYear"},
    {103, 1, "Date.prototype", "getYear"},          {103, 2, "Date.prototype", "getMonth"},
    {103, 3, "Date.prototype", "getDate"},          {103, 4, "Date.prototype", "getDay"},
    {103, 5, "Date.prototype", "getHours"},         {103, 6, "Date.prototype", "getMinutes"},
    {103, 7, "Date.prototype", "getSeconds"},       {103, 8, "Date.prototype", "getMilliseconds"},
    {103, 9, "Date.prototype", "setFullYear"},      {103, 10, "Date.prototype", "setMonth"},
    {103, 11, "Date.prototype", "setDate"},         {103, 12, "Date.prototype", "setHours"},
    {103, 13, "Date.prototype", "setMinutes"},      {103, 14, "Date.prototype", "setSeconds"},
    {103, 15, "Date.prototype", "setMilliseconds"}, {103, 16, "Date.prototype", "getTime"},
    {103, 17, "Date.prototype", "setTime"},         {103, 18, "Date.prototype", "getTimezoneOffset"},
    {103, 19, "Date.prototype", "toString"},        {103, 20, "Date.prototype", "setYear"},
};

// The SWF version a name's leading digits ask for ("6name", "10name"), and
// the name without them; 0 when the name asks for none.
int versionPrefix(std::string& name) {
  if (name.starts_with("10")) {
    name.erase(0, 2);
    return 10;
  }
  if (name.empty() || !(name[0] == '1' || (name[0] >= '6' && name[0] <= '9'))) return 0;
  const int version = name[0] - '0';
  name.erase(0, 1);
  return version;
}

// The property flag that hides a name from movies before `version`.
int versionFlag(int version) {
  switch (version) {
    case 6: return kFromSwf6;
    case 7: return kFromSwf7;
    case 8: return kFromSwf8;
    case 9: return kFromSwf9;
    case 10: return kFromSwf10;
    default: return 0;
  }
}

Value noValue(Vm&, Object*, const Args&) { return Undefined{}; }

// ASSetNativeAccessor(object, major, "a,b", minor): `a` reads through
// ASnative(major, minor) and writes through minor + 1, `b` through the two
// after; an empty name skips its pair.
Value setNativeAccessors(Vm& vm, Object*, const Args& args) {
  Object* target = asObject(args[0]);
  if (!target || args.size() < 3) return Undefined{};
  const int major = toInt32(vm.toNumber(args[1]));
  const std::string names = vm.toString(args[2]);
  int minor = isUndefined(args[3]) ? 0 : toInt32(vm.toNumber(args[3]));
  for (std::size_t at = 0; at <= names.size(); minor += 2) {
    std::size_t comma = names.find(',', at);
    if (comma == std::string::npos) comma = names.size();
    std::string name = names.substr(at, comma - at);
    at = comma + 1;
    const int flags = versionFlag(versionPrefix(name));
    if (name.empty()) continue;
    const auto getter = vm.native_table.find({major, minor});
    const auto setter = vm.native_table.find({major, minor + 1});
    Property& p = target->put(name, Undefined{}, flags);
    p.getter = getter != vm.native_table.end() ? getter->second : vm.newNative(noValue);
    if (setter != vm.native_table.end()) p.setter = setter->second;
  }
  return Undefined{};
}

}  // namespace

void installASnative(Vm& vm) {
  auto& natives = vm.native_table;
  for (const NativeId& id : kNativeIds) {
    Object* owner = vm.global;
    const std::string path = id.owner;
    if (!path.empty()) {
      const std::size_t dot = path.find('.');
      owner = asObject(vm.get(vm.global, path.substr(0, dot)));
      if (owner && dot != std::string::npos) owner = asObject(vm.get(owner, path.substr(dot + 1)));
    }
    const Property* p = owner ? owner->findOwn(id.name) : nullptr;
    if (p && vm.isFunction(p->value)) natives[{id.major, id.minor}] = asObject(p->value);
  }
  // trace as a function exists only under its number.
  natives[{100, 4}] = vm.newNative([](Vm& machine, Object*, const Args& args) -> Value {
    if (machine.trace_sink) machine.trace_sink(isUndefined(args[0]) ? std::string("undefined") : machine.toString(args[0]));
    return Undefined{};
  });

  vm.method(vm.global, "ASnative", [](Vm& machine, Object*, const Args& args) -> Value {
    if (args.size() != 2) return Undefined{};
    const int major = toInt32(machine.toNumber(args[0]));
    const int minor = toInt32(machine.toNumber(args[1]));
    const auto it = machine.native_table.find({major, minor});
    if (it != machine.native_table.end()) return it->second;
    if (major != 200 || minor < 0 || minor > 0xFFFF) return Undefined{};
    // An unknown Math entry converts its two operands and gives NaN.
    return machine.newNative([](Vm& inner, Object*, const Args& operands) -> Value {
      for (std::size_t i = 0; i < operands.size() && i < 2; ++i) inner.toNumber(operands[i]);
      return std::nan("");
    });
  });
  vm.method(vm.global, "ASSetNativeAccessor", setNativeAccessors);
  vm.method(vm.global, "ASSetNative", [](Vm& machine, Object*, const Args& args) -> Value {
    Object* target = asObject(args[0]);
    if (!target) return Undefined{};
    const int major = toInt32(machine.toNumber(args[1]));
    const std::string names = machine.toString(args[2]);
    int minor = isUndefined(args[3]) ? 0 : toInt32(machine.toNumber(args[3]));
    std::size_t at = 0;
    while (at <= names.size()) {
      std::size_t comma = names.find(',', at);
      if (comma == std::string::npos) comma = names.size();
      const std::string name = names.substr(at, comma - at);
      const auto it = machine.native_table.find({major, minor});
      if (!name.empty() && it != machine.native_table.end()) target->put(name, it->second, kDontEnum);
      ++minor;
      at = comma + 1;
    }
    return Undefined{};
  });
}

}  // namespace tarnwick::swf::avm1
