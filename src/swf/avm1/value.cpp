#include "swf/avm1/value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarnwick::swf::avm1 {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string numberToString(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";
  char text[64];
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
  }
  std::snprintf(text, sizeof text, "%.15g", value);
  if (std::fabs(value) > 1e308 && std::isinf(std::strtod(text, nullptr))) {
    // Rounded up past the largest double: the player keeps the digits cut.
    std::snprintf(text, sizeof text, "%.20e", value);
    std::string digits = text;
    const std::size_t e = digits.find('e');
    const std::size_t keep = (value < 0 ? 1 : 0) + 16;  // sign, first digit, point, 14 digits
    std::string mantissa = digits.substr(0, keep);
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
    std::snprintf(text, sizeof text, "%se%s", mantissa.c_str(), digits.c_str() + e + 1);
  }
  std::string s = text;
  const std::size_t e = s.find('e');
  if (e == std::string::npos) {
    // %g switches to exponents below 1e-4; the player only below 1e-5.
    return s;
  }
  const int exponent = std::atoi(s.c_str() + e + 1);
  if (exponent >= -5 && exponent < 0) {
    std::snprintf(text, sizeof text, "%.*f", 15 - exponent - 1, value);
    s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  std::string mantissa = s.substr(0, e);
  return mantissa + (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
}

std::string numberToRadixString(double value, int radix) {
  if (radix == 10 || radix < 2 || radix > 36) return numberToString(value);
  // NaN and the infinities become the smallest 32-bit integer, whose digits
  // come out of the remainders as they are, below '0'.
  const std::int32_t n = std::isfinite(value) ? toInt32(value) : INT32_MIN;
  std::int64_t rest = n < 0 && n != INT32_MIN ? -static_cast<std::int64_t>(n) : n;
  std::string digits;
  do {
    const auto d = static_cast<int>(rest % radix);
    digits.insert(digits.begin(), static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10));
    rest /= radix;
  } while (rest != 0);
  return n < 0 ? "-" + digits : digits;
}

double stringToNumber(const std::string& text, int swf_version) {
  const char* begin = text.c_str();
  while (isBlank(*begin)) ++begin;
  if (*begin == '\0') return swf_version >= 5 ? std::nan("") : 0.0;
  char* end = nullptr;
  double parsed = 0;
  if (swf_version >= 6 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
    parsed = static_cast<double>(static_cast<std::int32_t>(std::strtoul(begin + 2, &end, 16)));
    if (end == begin + 2) return std::nan("");
  } else {
    // strtod also reads "inf", "nan" and hex, which the player does not.
    const char* p = begin;
    if (*p == '+' || *p == '-') ++p;
    if (!(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')) return swf_version >= 5 ? std::nan("") : 0.0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return swf_version >= 5 ? std::nan("") : 0.0;
    parsed = std::strtod(begin, &end);
    if (end == begin) return swf_version >= 5 ? std::nan("") : 0.0;
    // From SWF 6 on, a leading zero before octal digits (with no blank
    // before them) means octal, read as a 32-bit integer.
    if (swf_version >= 6 && begin == text.c_str() && p[0] == '0' && end == p + std::strspn(p, "01234567") &&
        end > p + 1) {
      const double magnitude = static_cast<double>(toInt32(static_cast<double>(std::strtoull(p, nullptr, 8))));
      parsed = *begin == '-' ? -magnitude : magnitude;
    }
  }
  // Blanks may lead but not trail.
  if (*end != '\0') return swf_version >= 5 ? std::nan("") : parsed;
  return parsed;
}

std::int32_t toInt32(double value) {
  if (std::isnan(value) || std::isinf(value)) return 0;
  const double m = std::fmod(std::trunc(value), 4294967296.0);
  const double u = m < 0 ? m + 4294967296.0 : m;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
}

std::uint32_t toUint32(double value) { return static_cast<std::uint32_t>(toInt32(value)); }

}  // namespace tarnwick::swf::avm1
