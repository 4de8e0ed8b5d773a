/*
 * Defines the functions and constants that scripts find directly in the globals: number parsing,
 * escaping, timers and a few small helpers. installGlobalFunctions puts them all on vm.global, so
 * that object must exist before it runs. Text functions convert their argument with the Vm and
 * then work on bytes. Timer calls are sorted out by `timer`, which hands them to the Vm and
 * returns the number that clearInterval later takes.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

bool hexPrefix(const std::string& s, std::size_t at) {
  return at + 1 < s.size() && s[at] == '0' && (s[at + 1] == 'x' || s[at + 1] == 'X');
}

bool isSign(char c) { return c == '+' || c == '-'; }

Value parseInt(Vm& vm, Object*, const Args& args) {
  // No argument gives undefined, whereas text without digits gives NaN at the end.
  if (args.size() == 0) return Undefined{};
  const std::string s = vm.toString(args[0]);
  int radix = 0;
  if (args.size() > 1) {
    const double r = vm.toNumber(args[1]);
    // Clamping before the cast keeps huge values from overflowing int, and -1 and 37 still fall
    // outside the accepted range. A radix passed as 0 or NaN is refused as well; only leaving it
    // out makes the function choose the base.
    radix = std::isnan(r) ? 0 : static_cast<int>(std::clamp(std::trunc(r), -1.0, 37.0));
    if (radix < 2 || radix > 36) return std::nan("");
  }
  const auto skipBlanks = [&s](std::size_t i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return i;
  };
  std::size_t i = 0;
  bool negative = false;
  if (hexPrefix(s, 0)) {
    // "0x" only counts at the very start; a sign may follow it.
    if (radix == 0) radix = 16;
    // The prefix is skipped whatever the radix, so parseInt("0x10", 10) reads "10" and gives 10.
    i = skipBlanks(2);
    if (i < s.size() && isSign(s[i])) negative = s[i++] == '-';
  } else if (!s.empty() && isSign(s[0]) && hexPrefix(s, 1)) {
    // A sign before "0x": the player drops both and reads on from the "x".
    i = 2;
  } else {
    i = skipBlanks(0);
    if (i < s.size() && isSign(s[i])) negative = s[i++] == '-';
    // A zero leading nothing but octal digits, with no blank before, is octal.
    if (radix == 0 && i == (isSign(s[0]) ? 1u : 0u) && i + 1 < s.size() && s[i] == '0' &&
        s.find_first_not_of("01234567", i) == std::string::npos) {
      // "017" gives 15 and "-017" gives -15, while "019" and " 017" stay decimal as 19 and 17.
      radix = 8;
    }
  }
  if (radix == 0) radix = 10;
  double n = 0;
  bool any = false;
  for (; i < s.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    // Letters count from 10 upward; any other character becomes 99, above every radix, and so ends
    // the number.
    const int d = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'z' ? c - 'a' + 10 : 99);
    if (d >= radix) break;
    n = n * radix + d;
    any = true;
  }
  // Tells "0", which is a number, from text in which no digit was read.
  if (!any) return std::nan("");
  return negative ? -n : n;
}

Value parseFloat(Vm& vm, Object*, const Args& args) {
  const std::string s = vm.toString(args[0]);
  const char* begin = s.c_str();
  while (std::isspace(static_cast<unsigned char>(*begin))) ++begin;
  const char* p = begin;
  if (*p == '+' || *p == '-') ++p;
  // strtod would also accept words such as "inf" and "nan"; requiring a digit or a point after the
  // sign keeps them out.
  if (!std::isdigit(static_cast<unsigned char>(*p)) && *p != '.') return std::nan("");
  char* end = nullptr;
  const double d = std::strtod(begin, &end);
  // A lone "." passes the check above but strtod consumes nothing, which gives NaN.
  return end == begin ? std::nan("") : d;
}

Value escape(Vm& vm, Object*, const Args& args) {
  const std::string s = vm.toString(args[0]);
  std::string out;
  // Works byte by byte, so a character of several bytes yields one %XX for each byte that is
  // escaped. The unsigned type keeps the shift below within the 16 digits.
  for (unsigned char c : s) {
    if (std::isalnum(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      static const char* const kHex = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

Value unescape(Vm& vm, Object*, const Args& args) {
  const std::string s = vm.toString(args[0]);
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A "%" without two hex digits after it is kept as it stands, so "100%" comes back unchanged.
    // "%41" becomes "A".
    if (s[i] == '%' && i + 2 < s.size() + 0 && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out.push_back(static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16)));
      i += 2;
    } else if (s[i] == '+') {
      out.push_back(' ');
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

Value timer(Vm& vm, const Args& args, bool repeat) {
  // Handles both call forms: function, delay, arguments; or object, method name, delay, arguments.
  // The function test comes first because a function is an object too.
  if (vm.isFunction(args[0])) {
    std::vector<Value> rest(args.all().size() > 2 ? args.all().begin() + 2 : args.all().end(), args.all().end());
    return static_cast<double>(vm.addTimer(Undefined{}, args[0], std::move(rest), vm.toNumber(args[1]), repeat));
  }
  if (asObject(args[0]) && args.size() >= 3) {
    std::vector<Value> rest(args.all().size() > 3 ? args.all().begin() + 3 : args.all().end(), args.all().end());
    return static_cast<double>(vm.addTimer(args[0], vm.toString(args[1]), std::move(rest), vm.toNumber(args[2]), repeat));
  }
  return Undefined{};
}

}  // namespace

void installGlobalFunctions(Vm& vm) {
  Object* g = vm.global;
  vm.method(g, "parseInt", parseInt);
  vm.method(g, "parseFloat", parseFloat);
  vm.method(g, "escape", escape);
  vm.method(g, "unescape", unescape);
  // With no argument at all there is no number to test.
  vm.method(g, "isNaN", [](Vm& machine, Object*, const Args& args) -> Value {
    return args.size() == 0 || std::isnan(machine.toNumber(args[0]));
  });
  vm.method(g, "isFinite", [](Vm& machine, Object*, const Args& args) -> Value {
    return args.size() > 0 && std::isfinite(machine.toNumber(args[0]));
  });
  vm.method(g, "setInterval", [](Vm& machine, Object*, const Args& args) -> Value { return timer(machine, args, true); });
  vm.method(g, "setTimeout", [](Vm& machine, Object*, const Args& args) -> Value { return timer(machine, args, false); });
  vm.method(g, "clearInterval", [](Vm& machine, Object*, const Args& args) -> Value {
    machine.clearTimer(static_cast<int>(machine.toNumber(args[0])));
    return Undefined{};
  });
  // Both names hold the same function, so either one clears intervals and timeouts alike.
  g->put("clearTimeout", vm.get(g, "clearInterval"), kDontEnum);
  vm.method(g, "updateAfterEvent", [](Vm&, Object*, const Args&) -> Value { return Undefined{}; });
  vm.method(g, "getTimer", [](Vm& machine, Object*, const Args&) -> Value { return std::floor(machine.now()); });
  vm.method(g, "fscommand", [](Vm& machine, Object*, const Args&) -> Value {
    machine.log("fscommand ignored");
    return Undefined{};
  });
  g->put("NaN", std::nan(""), kDontEnum);
  g->put("Infinity", HUGE_VAL, kDontEnum);
}

}  // namespace tarnwick::swf::avm1
