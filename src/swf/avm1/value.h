// Script values and the conversions between primitives. Conversions that
// may call into scripts (an object's valueOf or toString) live on the Vm.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace tarnwick::swf::avm1 {

class Object;

struct Undefined {
  friend bool operator==(Undefined, Undefined) { return true; }
};
struct Null {
  friend bool operator==(Null, Null) { return true; }
};

using Value = std::variant<Undefined, Null, bool, double, std::string, Object*>;

inline bool isUndefined(const Value& v) { return std::holds_alternative<Undefined>(v); }
inline bool isNull(const Value& v) { return std::holds_alternative<Null>(v); }
inline bool isNullish(const Value& v) { return isUndefined(v) || isNull(v); }
inline Object* asObject(const Value& v) {
  const auto* o = std::get_if<Object*>(&v);
  return o ? *o : nullptr;
}

// A number as the player prints it: up to 15 significant digits, whole
// numbers without a point, exponents past 1e15 and below 1e-5.
std::string numberToString(double value);
// Number in a radix from 2 to 36, as Number.toString(radix) gives it.
std::string numberToRadixString(double value, int radix);
// Text to number: decimal, "0x" hex (from SWF 6 on... decided by the caller),
// surrounding blanks allowed; NaN for anything else.
double stringToNumber(const std::string& text, int swf_version);
// ECMA ToInt32 / ToUint32 of a number.
std::int32_t toInt32(double value);
std::uint32_t toUint32(double value);

}  // namespace tarnwick::swf::avm1
