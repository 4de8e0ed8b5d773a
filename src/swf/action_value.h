// Values of the script stack and the conversions between them.
#pragma once

#include <string>
#include <variant>

namespace tarnwick::swf {

struct Undefined {
  friend bool operator==(Undefined, Undefined) { return true; }
};
struct Null {
  friend bool operator==(Null, Null) { return true; }
};

using Value = std::variant<Undefined, Null, bool, double, std::string>;

// Conversions as the player of the given SWF version does them (undefined
// becomes 0 before version 7 and NaN from then on).
double toNumber(const Value& value, int swf_version);
std::string toString(const Value& value, int swf_version);
bool toBoolean(const Value& value, int swf_version);
// A number as text: whole numbers without decimals, "NaN", "Infinity".
std::string numberToString(double value);

}  // namespace tarnwick::swf
