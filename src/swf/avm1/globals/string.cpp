/*
 * Builds the script String class: installString makes the prototype and the constructor, then
 * hangs the native methods on them. Each method on the prototype takes its receiver as UTF-8
 * through text(); those that work with positions turn it into UTF-16 units, do their index
 * arithmetic there and convert back with units(). Position arguments pass through position() or
 * clampIndex, so out-of-range numbers are settled before they become a size_t. The one thing kept
 * between calls is the string a constructed object holds in its internal slot.
 */
#include <algorithm>
#include <cctype>
#include <cmath>

#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/text.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

// Prefers the string the constructor stored; any other object is converted, so the methods also
// work when borrowed by objects that are not strings. A missing receiver counts as the empty
// string.
std::string text(Vm& vm, Object* self) {
  if (!self) return {};
  if (const auto* s = std::get_if<std::string>(&self->internal)) return *s;
  return vm.toString(self);
}

// A position argument: a 32-bit integer, NaN counting as 0.
double position(Vm& vm, const Value& v) { return static_cast<double>(toInt32(vm.toNumber(v))); }

// Gives an index within [0, size], or the fallback for undefined. With a size of 5, 9 gives 5 and
// -2 gives 0. The clamp happens in double, before the cast, so the size_t never comes from a
// negative or too large number.
std::size_t clampIndex(Vm& vm, const Value& v, std::size_t size, std::size_t fallback) {
  if (isUndefined(v)) return fallback;
  const double d = position(vm, v);
  if (d < 0) return 0;
  return static_cast<std::size_t>(std::min(d, static_cast<double>(size)));
}

// Units [from, to) of `s`.
Value units(const std::u16string& s, double from, double to) {
  // An empty or reversed range gives the empty string, so callers need not order their ends, but
  // they must keep them inside the string.
  if (to <= from) return std::string();
  return fromUnits(s, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
}

}  // namespace

void installString(Vm& vm) {
  vm.string_proto = vm.make(vm.object_proto);
  FunctionObject* ctor = vm.nativeClass(
      "String",
      [](Vm& machine, Object*, const Args& args) -> Value { return args.size() ? machine.toString(args[0]) : std::string(); },
      vm.string_proto);
  // The plain call above returns a primitive string; this one fills an object. The value goes into
  // internal, where text() looks first, and length is worked out once, here.
  ctor->construct = [](Vm& machine, Object* self, const Args& args) -> Value {
    const std::string s = args.size() ? machine.toString(args[0]) : std::string();
    self->internal = s;
    self->put("length", static_cast<double>(utf8Length(s)), kDontEnum | kDontDelete);
    return self;
  };
  vm.method(ctor, "fromCharCode", [](Vm& machine, Object*, const Args& args) -> Value {
    // A zero code ends the string.
    std::string out;
    for (const Value& v : args.all()) {
      // Codes are cut to 16 bits: 65601 is 0x10041 and gives "A" (0x41), while 65536 becomes 0 and
      // so ends the string too.
      const std::uint32_t code = toUint32(machine.toNumber(v)) & 0xFFFF;
      if (code == 0) break;
      out += utf8FromCode(code);
    }
    return out;
  });
  Object* p = vm.string_proto;
  vm.method(p, "toString", [](Vm& machine, Object* self, const Args&) -> Value { return text(machine, self); });
  vm.method(p, "valueOf", [](Vm& machine, Object* self, const Args&) -> Value { return text(machine, self); });
  vm.method(p, "charAt", [](Vm& machine, Object* self, const Args& args) -> Value {
    const std::u16string u = toUnits(text(machine, self));
    const double i = position(machine, args[0]);
    if (i < 0 || i >= static_cast<double>(u.size())) return std::string();
    return units(u, i, i + 1);
  });
  vm.method(p, "charCodeAt", [](Vm& machine, Object* self, const Args& args) -> Value {
    const std::u16string u = toUnits(text(machine, self));
    const double i = position(machine, args[0]);
    // Before the start is NaN; past the end SWF 5 gives 0, later versions NaN.
    if (i < 0) return std::nan("");
    if (i >= static_cast<double>(u.size())) return machine.version() < 6 ? 0.0 : std::nan("");
    return static_cast<double>(u[static_cast<std::size_t>(i)]);
  });
  vm.method(p, "concat", [](Vm& machine, Object* self, const Args& args) -> Value {
    std::string out = text(machine, self);
    for (const Value& v : args.all()) out += machine.toString(v);
    return out;
  });
  // indexOf, lastIndexOf, slice, substr and substring want an argument.
  vm.method(p, "indexOf", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (args.size() == 0) return Undefined{};
    const std::u16string u = toUnits(text(machine, self));
    const std::u16string needle = toUnits(machine.toString(args[0]));
    const double start = isUndefined(args[1]) ? 0 : position(machine, args[1]);
    // A start equal to the length is still allowed, so an empty needle is found at the end:
    // "abc".indexOf("", 3) is 3, while a start of 4 gives -1.
    if (start > static_cast<double>(u.size())) return -1.0;
    const std::size_t found = u.find(needle, start < 0 ? 0 : static_cast<std::size_t>(start));
    return found == std::u16string::npos ? -1.0 : static_cast<double>(found);
  });
  vm.method(p, "lastIndexOf", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (args.size() == 0) return Undefined{};
    const std::u16string u = toUnits(text(machine, self));
    const std::u16string needle = toUnits(machine.toString(args[0]));
    std::size_t from = u.size();
    if (!isUndefined(args[1])) {
      const double d = position(machine, args[1]);
      // A negative start matches nothing, not even at 0. Otherwise rfind wants a match that begins
      // at or before `from`: "abc" in "abcabc" is found at 3, and with a start of 2 at 0.
      if (d < 0) return -1.0;
      from = static_cast<std::size_t>(std::min(d, static_cast<double>(u.size())));
    }
    const std::size_t found = u.rfind(needle, from);
    return found == std::u16string::npos ? -1.0 : static_cast<double>(found);
  });
  vm.method(p, "slice", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (args.size() == 0) return Undefined{};
    const std::u16string u = toUnits(text(machine, self));
    const double n = static_cast<double>(u.size());
    // Negative positions count from the end: with n = 5, -2 becomes 3 and -9 becomes 0. The two
    // ends are not swapped, so slice(3, 1) is empty.
    auto rel = [&](const Value& v, double fallback) {
      if (isUndefined(v)) return fallback;
      const double d = position(machine, v);
      return d < 0 ? std::max(0.0, n + d) : std::min(d, n);
    };
    return units(u, rel(args[0], 0), rel(args[1], n));
  });
  vm.method(p, "substring", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (args.size() == 0) return Undefined{};
    const std::u16string u = toUnits(text(machine, self));
    std::size_t from = clampIndex(machine, args[0], u.size(), 0);
    std::size_t to = clampIndex(machine, args[1], u.size(), u.size());
    // Unlike in slice, reversed ends are swapped: substring(3, 1) of "hello" is "el". Negative
    // ends are 0 by now, so substring(2, -1) is "he".
    if (from > to) std::swap(from, to);
    return units(u, static_cast<double>(from), static_cast<double>(to));
  });
  vm.method(p, "substr", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (args.size() == 0) return Undefined{};
    const std::u16string u = toUnits(text(machine, self));
    const double n = static_cast<double>(u.size());
    double from = position(machine, args[0]);
    if (from < 0) from = std::max(0.0, n + from);
    from = std::min(from, n);
    double count = isUndefined(args[1]) ? n : position(machine, args[1]);
    // A negative count leaves that many units off the end, measured after the start is settled:
    // substr(1, -2) of "abcdef" takes 6 - 1 - 2 = 3 units, "bcd".
    if (count < 0) count = std::max(0.0, n - from + count);
    return units(u, from, std::min(n, from + count));
  });
  vm.method(p, "toLowerCase", [](Vm& machine, Object* self, const Args&) -> Value {
    std::string s = text(machine, self);
    // The cast to unsigned char is required, as std::tolower is undefined for the negative values
    // that bytes above 127 can have as plain char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  });
  vm.method(p, "toUpperCase", [](Vm& machine, Object* self, const Args&) -> Value {
    std::string s = text(machine, self);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  });
  vm.method(p, "split", [](Vm& machine, Object* self, const Args& args) -> Value {
    const std::string s = text(machine, self);
    std::vector<Value> parts;
    // SWF 5 splits at commas when no separator is given, and not at all at
    // an empty one; later versions keep the whole string, or split it into
    // characters.
    const bool swf5 = machine.version() < 6;
    if (isUndefined(args[0]) && !swf5) {
      parts.push_back(s);
      return machine.newArray(std::move(parts));
    }
    const std::string sep = isUndefined(args[0]) ? std::string(",") : machine.toString(args[0]);
    std::size_t limit = SIZE_MAX;
    if (!isUndefined(args[1])) {
      const double l = machine.toNumber(args[1]);
      // NaN and negative limits become 0 and give an empty array; undefined is what stands for no
      // limit.
      limit = std::isnan(l) || l < 0 ? 0 : static_cast<std::size_t>(l);
    }
    if (sep.empty()) {
      const std::u16string u = toUnits(s);
      if (swf5) {
        if (limit > 0) parts.push_back(s);
      } else {
        for (std::size_t i = 0; i < u.size() && parts.size() < limit; ++i) parts.push_back(fromUnits(u, i, i + 1));
      }
      return machine.newArray(std::move(parts));
    }
    std::size_t at = 0;
    // The last piece is whatever follows the last separator, even if empty: "a,b," gives "a", "b"
    // and "". An empty separator must be handled before this loop, since `at` would never move on.
    while (parts.size() < limit) {
      const std::size_t next = s.find(sep, at);
      if (next == std::string::npos) {
        parts.push_back(s.substr(at));
        break;
      }
      parts.push_back(s.substr(at, next - at));
      at = next + sep.size();
    }
    return machine.newArray(std::move(parts));
  });
}

}  // namespace tarnwick::swf::avm1
