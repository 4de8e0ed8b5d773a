#include <cmath>
#include <ctime>

#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

// The player's clock starts at a fixed moment, so that a movie plays the
// same on every run: 2000-01-01 00:00:00 UTC.
constexpr double kEpochOfClock = 946684800000.0;

double timeOf(Object* self) {
  return self && std::holds_alternative<double>(self->internal) ? std::get<double>(self->internal) : std::nan("");
}

std::tm broken(double ms) {
  const auto seconds = static_cast<std::time_t>(std::floor(ms / 1000.0));
  std::tm t{};
  gmtime_r(&seconds, &t);
  return t;
}

}  // namespace

void installDate(Vm& vm) {
  vm.date_proto = vm.make(vm.object_proto);
  FunctionObject* ctor = vm.nativeClass(
      "Date", [](Vm& machine, Object*, const Args&) -> Value { return machine.toString(kEpochOfClock + std::floor(machine.now())); },
      vm.date_proto);
  ctor->construct = [](Vm& machine, Object* self, const Args& args) -> Value {
    double ms = kEpochOfClock + std::floor(machine.now());
    if (args.size() == 1) {
      ms = machine.toNumber(args[0]);
    } else if (args.size() > 1) {
      std::tm t{};
      t.tm_year = static_cast<int>(machine.toNumber(args[0])) - 1900;
      t.tm_mon = static_cast<int>(machine.toNumber(args[1]));
      t.tm_mday = args.size() > 2 ? static_cast<int>(machine.toNumber(args[2])) : 1;
      t.tm_hour = args.size() > 3 ? static_cast<int>(machine.toNumber(args[3])) : 0;
      t.tm_min = args.size() > 4 ? static_cast<int>(machine.toNumber(args[4])) : 0;
      t.tm_sec = args.size() > 5 ? static_cast<int>(machine.toNumber(args[5])) : 0;
      ms = static_cast<double>(timegm(&t)) * 1000.0 + (args.size() > 6 ? machine.toNumber(args[6]) : 0.0);
    }
    self->internal = ms;
    return self;
  };
  Object* p = vm.date_proto;
  vm.method(p, "getTime", [](Vm&, Object* self, const Args&) -> Value { return timeOf(self); });
  vm.method(p, "valueOf", [](Vm&, Object* self, const Args&) -> Value { return timeOf(self); });
  vm.method(p, "getFullYear", [](Vm&, Object* self, const Args&) -> Value { return broken(timeOf(self)).tm_year + 1900.0; });
  vm.method(p, "getMonth", [](Vm&, Object* self, const Args&) -> Value { return double(broken(timeOf(self)).tm_mon); });
  vm.method(p, "getDate", [](Vm&, Object* self, const Args&) -> Value { return double(broken(timeOf(self)).tm_mday); });
  vm.method(p, "getDay", [](Vm&, Object* self, const Args&) -> Value { return double(broken(timeOf(self)).tm_wday); });
  vm.method(p, "getHours", [](Vm&, Object* self, const Args&) -> Value { return double(broken(timeOf(self)).tm_hour); });
  vm.method(p, "getMinutes", [](Vm&, Object* self, const Args&) -> Value { return double(broken(timeOf(self)).tm_min); });
  vm.method(p, "getSeconds", [](Vm&, Object* self, const Args&) -> Value { return double(broken(timeOf(self)).tm_sec); });
  vm.method(p, "getMilliseconds", [](Vm&, Object* self, const Args&) -> Value {
    const double t = timeOf(self);
    return t - std::floor(t / 1000.0) * 1000.0;
  });
  vm.method(p, "setTime", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (self) self->internal = machine.toNumber(args[0]);
    return timeOf(self);
  });
}

}  // namespace tarnwick::swf::avm1
