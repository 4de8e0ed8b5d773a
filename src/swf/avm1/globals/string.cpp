#include <algorithm>
#include <cctype>
#include <cmath>

#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/text.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

std::string text(Vm& vm, Object* self) {
  if (!self) return {};
  if (const auto* s = std::get_if<std::string>(&self->internal)) return *s;
  return vm.toString(self);
}

std::size_t clampIndex(Vm& vm, const Value& v, std::size_t size, std::size_t fallback) {
  if (isUndefined(v)) return fallback;
  const double d = vm.toNumber(v);
  if (std::isnan(d) || d < 0) return 0;
  return static_cast<std::size_t>(std::min(std::trunc(d), static_cast<double>(size)));
}

}  // namespace

void installString(Vm& vm) {
  vm.string_proto = vm.make(vm.object_proto);
  FunctionObject* ctor = vm.nativeClass(
      "String",
      [](Vm& machine, Object*, const Args& args) -> Value { return args.size() ? machine.toString(args[0]) : std::string(); },
      vm.string_proto);
  ctor->construct = [](Vm& machine, Object* self, const Args& args) -> Value {
    const std::string s = args.size() ? machine.toString(args[0]) : std::string();
    self->internal = s;
    self->put("length", static_cast<double>(utf8Length(s)), kDontEnum | kDontDelete);
    return self;
  };
  vm.method(ctor, "fromCharCode", [](Vm& machine, Object*, const Args& args) -> Value {
    std::string out;
    for (const Value& v : args.all()) out += utf8FromCode(toUint32(machine.toNumber(v)) & 0xFFFF);
    return out;
  });
  Object* p = vm.string_proto;
  vm.method(p, "toString", [](Vm& machine, Object* self, const Args&) -> Value { return text(machine, self); });
  vm.method(p, "valueOf", [](Vm& machine, Object* self, const Args&) -> Value { return text(machine, self); });
  vm.method(p, "charAt", [](Vm& machine, Object* self, const Args& args) -> Value {
    const auto codes = decodeUtf8(text(machine, self));
    const double i = machine.toNumber(args[0]);
    if (std::isnan(i) || i < 0 || i >= static_cast<double>(codes.size())) return std::string();
    return utf8FromCode(codes[static_cast<std::size_t>(i)]);
  });
  vm.method(p, "charCodeAt", [](Vm& machine, Object* self, const Args& args) -> Value {
    const auto codes = decodeUtf8(text(machine, self));
    const double i = machine.toNumber(args[0]);
    if (std::isnan(i) || i < 0 || i >= static_cast<double>(codes.size())) return std::nan("");
    return static_cast<double>(codes[static_cast<std::size_t>(i)]);
  });
  vm.method(p, "concat", [](Vm& machine, Object* self, const Args& args) -> Value {
    std::string out = text(machine, self);
    for (const Value& v : args.all()) out += machine.toString(v);
    return out;
  });
  vm.method(p, "indexOf", [](Vm& machine, Object* self, const Args& args) -> Value {
    const auto codes = decodeUtf8(text(machine, self));
    const auto needle = decodeUtf8(machine.toString(args[0]));
    const std::size_t from = clampIndex(machine, args[1], codes.size(), 0);
    const auto it = std::search(codes.begin() + static_cast<std::ptrdiff_t>(from), codes.end(), needle.begin(), needle.end());
    return it == codes.end() && !(needle.empty() && from <= codes.size()) ? -1.0
                                                                           : static_cast<double>(it - codes.begin());
  });
  vm.method(p, "lastIndexOf", [](Vm& machine, Object* self, const Args& args) -> Value {
    const auto codes = decodeUtf8(text(machine, self));
    const auto needle = decodeUtf8(machine.toString(args[0]));
    std::size_t from = codes.size();
    if (!isUndefined(args[1])) {
      const double d = machine.toNumber(args[1]);
      if (std::isnan(d) || d < 0) return -1.0;
      from = static_cast<std::size_t>(std::min(d, static_cast<double>(codes.size())));
    }
    if (needle.size() > codes.size()) return -1.0;
    for (std::size_t i = std::min(from, codes.size() - needle.size()) + 1; i-- > 0;) {
      if (std::equal(needle.begin(), needle.end(), codes.begin() + static_cast<std::ptrdiff_t>(i))) return static_cast<double>(i);
    }
    return -1.0;
  });
  vm.method(p, "slice", [](Vm& machine, Object* self, const Args& args) -> Value {
    const auto codes = decodeUtf8(text(machine, self));
    const double n = static_cast<double>(codes.size());
    auto rel = [&](const Value& v, double fallback) {
      if (isUndefined(v)) return fallback;
      double d = machine.toNumber(v);
      if (std::isnan(d)) d = 0;
      d = std::trunc(d);
      return d < 0 ? std::max(0.0, n + d) : std::min(d, n);
    };
    const double from = rel(args[0], 0), to = rel(args[1], n);
    if (to <= from) return std::string();
    return encodeUtf8(codes, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
  });
  vm.method(p, "substring", [](Vm& machine, Object* self, const Args& args) -> Value {
    const auto codes = decodeUtf8(text(machine, self));
    std::size_t from = clampIndex(machine, args[0], codes.size(), 0);
    std::size_t to = clampIndex(machine, args[1], codes.size(), codes.size());
    if (from > to) std::swap(from, to);
    return encodeUtf8(codes, from, to);
  });
  vm.method(p, "substr", [](Vm& machine, Object* self, const Args& args) -> Value {
    const auto codes = decodeUtf8(text(machine, self));
    const double n = static_cast<double>(codes.size());
    double from = machine.toNumber(args[0]);
    if (std::isnan(from)) from = 0;
    from = std::trunc(from);
    if (from < 0) from = std::max(0.0, n + from);
    from = std::min(from, n);
    double count = isUndefined(args[1]) ? n : machine.toNumber(args[1]);
    if (std::isnan(count)) count = 0;
    if (count < 0) count = std::max(0.0, n - from + count);
    const double to = std::min(n, from + std::trunc(count));
    if (to <= from) return std::string();
    return encodeUtf8(codes, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
  });
  vm.method(p, "toLowerCase", [](Vm& machine, Object* self, const Args&) -> Value {
    std::string s = text(machine, self);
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
    if (isUndefined(args[0])) {
      parts.push_back(s);
      return machine.newArray(std::move(parts));
    }
    const std::string sep = machine.toString(args[0]);
    std::size_t limit = SIZE_MAX;
    if (!isUndefined(args[1])) {
      const double l = machine.toNumber(args[1]);
      limit = std::isnan(l) || l < 0 ? 0 : static_cast<std::size_t>(l);
    }
    if (sep.empty()) {
      const auto codes = decodeUtf8(s);
      for (std::size_t i = 0; i < codes.size() && parts.size() < limit; ++i) parts.push_back(utf8FromCode(codes[i]));
      return machine.newArray(std::move(parts));
    }
    std::size_t at = 0;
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
