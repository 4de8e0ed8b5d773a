/*
 * Builds the single Math object that scripts see: fixed constants and native functions over the
 * C++ math library. Each call first passes its arguments through one shared conversion step and
 * then computes on plain doubles, so missing or unconvertible input mostly surfaces as NaN. No
 * function uses its `this` object. The one piece of lasting state is the interpreter's random
 * engine.
 */
#include <cmath>
#include <numbers>
#include <random>

#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

// Every Math function converts its first two arguments, whether it uses
// them or not; a missing one is NaN.
struct Operands {
  double x, y;
  // The number of arguments passed, which tells max() from max(undefined) when `x` is NaN in both.
  std::size_t count;
};

Operands operands(Vm& vm, const Args& args) {
  Operands o{std::nan(""), std::nan(""), args.size()};
  // Converted in order, first then second, because converting an object can run script code.
  if (args.size() > 0) o.x = vm.toNumber(args[0]);
  if (args.size() > 1) o.y = vm.toNumber(args[1]);
  return o;
}

// Pastes the name into a capture-free lambda, since overloaded std functions have no single
// address to pass.
#define TARNWICK_MATH1(fn) \
  [](Vm& machine, Object*, const Args& args) -> Value { return std::fn(operands(machine, args).x); }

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
    // Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
    // -3.
    return std::floor(operands(machine, args).x + 0.5);
  });
  vm.method(math, "atan2", [](Vm& machine, Object*, const Args& args) -> Value {
    const Operands o = operands(machine, args);
    // `x` holds the first argument, which is the vertical coordinate: atan2(1, 0) is half of pi.
    return o.count < 2 ? std::nan("") : std::atan2(o.x, o.y);
  });
  // pow(1, NaN) is 1, as the player computes it.
  vm.method(math, "pow", [](Vm& machine, Object*, const Args& args) -> Value {
    const Operands o = operands(machine, args);
    return std::pow(o.x, o.y);
  });
  vm.method(math, "max", [](Vm& machine, Object*, const Args& args) -> Value {
    const Operands o = operands(machine, args);
    if (o.count == 0) return -HUGE_VAL;
    // Tested explicitly because std::max(1, NaN) would return 1. A single argument leaves `y` NaN,
    // so max(5) is NaN too.
    if (std::isnan(o.x) || std::isnan(o.y)) return std::nan("");
    return std::max(o.x, o.y);
  });
  vm.method(math, "min", [](Vm& machine, Object*, const Args& args) -> Value {
    const Operands o = operands(machine, args);
    // With no arguments the result is the identity of the operation: infinity here, minus infinity
    // for max.
    if (o.count == 0) return HUGE_VAL;
    if (std::isnan(o.x) || std::isnan(o.y)) return std::nan("");
    return std::min(o.x, o.y);
  });
  vm.method(math, "random", [](Vm& machine, Object*, const Args& args) -> Value {
    // The result is dropped; the call is kept for what converting the arguments may run.
    operands(machine, args);
    return std::uniform_real_distribution<double>(0.0, 1.0)(machine.random_engine);
  });
}

}  // namespace tarnwick::swf::avm1
