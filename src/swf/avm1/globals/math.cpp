#include <cmath>
#include <numbers>
#include <random>

#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

#define TARNWICK_MATH1(fn) \
  [](Vm& machine, Object*, const Args& args) -> Value { return args.size() ? std::fn(machine.toNumber(args[0])) : std::nan(""); }

}  // namespace

void installMath(Vm& vm) {
  Object* math = vm.newObject();
  vm.global->put("Math", math, kDontEnum);
  const int fixed = kDontEnum | kDontDelete | kReadOnly;
  math->put("E", std::numbers::e, fixed);
  math->put("LN10", std::numbers::ln10, fixed);
  math->put("LN2", std::numbers::ln2, fixed);
  math->put("LOG10E", std::numbers::log10e, fixed);
  math->put("LOG2E", std::numbers::log2e, fixed);
  math->put("PI", std::numbers::pi, fixed);
  math->put("SQRT1_2", 1.0 / std::numbers::sqrt2, fixed);
  math->put("SQRT2", std::numbers::sqrt2, fixed);
  vm.method(math, "abs", TARNWICK_MATH1(fabs));
  vm.method(math, "acos", TARNWICK_MATH1(acos));
  vm.method(math, "asin", TARNWICK_MATH1(asin));
  vm.method(math, "atan", TARNWICK_MATH1(atan));
  vm.method(math, "ceil", TARNWICK_MATH1(ceil));
  vm.method(math, "cos", TARNWICK_MATH1(cos));
  vm.method(math, "exp", TARNWICK_MATH1(exp));
  vm.method(math, "floor", TARNWICK_MATH1(floor));
  vm.method(math, "log", TARNWICK_MATH1(log));
  vm.method(math, "sin", TARNWICK_MATH1(sin));
  vm.method(math, "sqrt", TARNWICK_MATH1(sqrt));
  vm.method(math, "tan", TARNWICK_MATH1(tan));
  vm.method(math, "round", [](Vm& machine, Object*, const Args& args) -> Value {
    return args.size() ? std::floor(machine.toNumber(args[0]) + 0.5) : std::nan("");
  });
  vm.method(math, "atan2", [](Vm& machine, Object*, const Args& args) -> Value {
    if (args.size() < 2) return std::nan("");
    return std::atan2(machine.toNumber(args[0]), machine.toNumber(args[1]));
  });
  vm.method(math, "pow", [](Vm& machine, Object*, const Args& args) -> Value {
    if (args.size() < 2) return std::nan("");
    return std::pow(machine.toNumber(args[0]), machine.toNumber(args[1]));
  });
  vm.method(math, "max", [](Vm& machine, Object*, const Args& args) -> Value {
    if (args.size() == 0) return -HUGE_VAL;
    if (args.size() == 1) return std::nan("");
    const double a = machine.toNumber(args[0]), b = machine.toNumber(args[1]);
    if (std::isnan(a) || std::isnan(b)) return std::nan("");
    return std::max(a, b);
  });
  vm.method(math, "min", [](Vm& machine, Object*, const Args& args) -> Value {
    if (args.size() == 0) return HUGE_VAL;
    if (args.size() == 1) return std::nan("");
    const double a = machine.toNumber(args[0]), b = machine.toNumber(args[1]);
    if (std::isnan(a) || std::isnan(b)) return std::nan("");
    return std::min(a, b);
  });
  vm.method(math, "random", [](Vm& machine, Object*, const Args&) -> Value {
    return std::uniform_real_distribution<double>(0.0, 1.0)(machine.random_engine);
  });
}

}  // namespace tarnwick::swf::avm1
