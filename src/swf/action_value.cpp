/*
 * Converts a script value to a number, text or truth value by testing which alternative it holds,
 * with the SWF version deciding what undefined, null and unparsable text become. toString passes
 * doubles on to numberToString, and toBoolean judges strings through toNumber before version 7. No
 * state is kept between calls.
 */
#include "swf/action_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarnwick::swf {

double toNumber(const Value& value, int swf_version) {
  const double missing = swf_version >= 7 ? std::nan("") : 0.0;
  if (std::holds_alternative<Undefined>(value) || std::holds_alternative<Null>(value)) return missing;
  if (const bool* b = std::get_if<bool>(&value)) return *b ? 1.0 : 0.0;
  if (const double* d = std::get_if<double>(&value)) return *d;
  const std::string& s = std::get<std::string>(value);
  const char* begin = s.c_str();
  while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r') ++begin;
  if (*begin == '\0') return swf_version >= 5 ? std::nan("") : 0.0;
  char* end = nullptr;
  // Either parser leaves end at the first character it did not use, which the tail check below
  // relies on: "12 " gives 12, while "12px" is NaN from version 5 and 0 before.
  const double parsed = (begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X'))
                            ? static_cast<double>(std::strtoll(begin, &end, 16))
                            : std::strtod(begin, &end);
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  if (*end != '\0') return swf_version >= 5 ? std::nan("") : 0.0;
  return parsed;
}

std::string numberToString(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char text[40];
  // Below 1e15 a whole number prints with all its digits; 1e15 itself takes the other branch and
  // becomes "1e+15".
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    std::snprintf(text, sizeof text, "%.0f", value);
  } else {
    std::snprintf(text, sizeof text, "%.15g", value);
  }
  return text;
}

std::string toString(const Value& value, int swf_version) {
  if (std::holds_alternative<Undefined>(value)) return swf_version >= 7 ? "undefined" : "";
  if (std::holds_alternative<Null>(value)) return "null";
  if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const double* d = std::get_if<double>(&value)) return numberToString(*d);
  return std::get<std::string>(value);
}

bool toBoolean(const Value& value, int swf_version) {
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  if (const double* d = std::get_if<double>(&value)) return *d != 0 && !std::isnan(*d);
  if (const std::string* s = std::get_if<std::string>(&value)) {
    if (swf_version >= 7) return !s->empty();
    // Here "0" and "abc" are false and "1" is true, while from version 7 all three are true.
    const double n = toNumber(value, swf_version);
    return n != 0 && !std::isnan(n);
  }
  return false;
}

}  // namespace tarnwick::swf
