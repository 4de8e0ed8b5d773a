#include <cmath>
#include <cstdint>
#include <ctime>

#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

// The player's clock starts at a fixed moment, so that a movie plays the
// same on every run: 2000-01-01 00:00:00 UTC.
constexpr double kEpochOfClock = 946684800000.0;

// Times beyond 100,000,000 days either side of 1970 are not dates.
constexpr double kMaxTime = 8.64e15;

double clipTime(double ms) { return std::isfinite(ms) && std::fabs(ms) <= kMaxTime ? std::trunc(ms) : std::nan(""); }

double timeOf(Object* self) {
  return self && std::holds_alternative<double>(self->internal) ? std::get<double>(self->internal) : std::nan("");
}

// Days from 1970-01-01 to the first day of `month` (0-based, any whole number)
// of `year`; NaN where either is not a finite number in range.
double daysToMonth(double year, double month) {
  if (!std::isfinite(year) || !std::isfinite(month) || std::fabs(year) > 400000 || std::fabs(month) > 4800000)
    return std::nan("");
  year = std::trunc(year) + std::floor(std::trunc(month) / 12);
  const auto m = static_cast<std::int64_t>(std::trunc(month) - 12 * std::floor(std::trunc(month) / 12)) + 1;
  auto y = static_cast<std::int64_t>(year) - (m <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t year_of_era = y - era * 400;
  const std::int64_t day_of_year = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return static_cast<double>(era * 146097 + day_of_era - 719468);
}

// A field of the time in UTC, plus `add`; NaN for a time that is no date.
double fieldOf(Object* self, int std::tm::*field, double add = 0.0) {
  const double ms = clipTime(timeOf(self));
  if (std::isnan(ms)) return ms;
  const auto seconds = static_cast<std::time_t>(std::floor(ms / 1000.0));
  std::tm t{};
  gmtime_r(&seconds, &t);
  return t.*field + add;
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
      // Year, month, then day, hours, minutes, seconds, milliseconds; years 0 to 99 are 1900 to 1999.
      const auto arg = [&](std::size_t i, double absent) {
        return i < args.size() ? std::trunc(machine.toNumber(args[i])) : absent;
      };
      double year = arg(0, 0);
      if (year >= 0 && year <= 99) year += 1900;
      const double day = daysToMonth(year, arg(1, 0)) + arg(2, 1) - 1;
      ms = day * 86400000.0 + arg(3, 0) * 3600000.0 + arg(4, 0) * 60000.0 + arg(5, 0) * 1000.0 + arg(6, 0);
    }
    self->internal = clipTime(ms);
    return self;
  };
  Object* p = vm.date_proto;
  vm.method(p, "getTime", [](Vm&, Object* self, const Args&) -> Value { return timeOf(self); });
  vm.method(p, "valueOf", [](Vm&, Object* self, const Args&) -> Value { return timeOf(self); });
  vm.method(p, "getFullYear", [](Vm&, Object* self, const Args&) -> Value { return fieldOf(self, &std::tm::tm_year, 1900); });
  vm.method(p, "getMonth", [](Vm&, Object* self, const Args&) -> Value { return fieldOf(self, &std::tm::tm_mon); });
  vm.method(p, "getDate", [](Vm&, Object* self, const Args&) -> Value { return fieldOf(self, &std::tm::tm_mday); });
  vm.method(p, "getDay", [](Vm&, Object* self, const Args&) -> Value { return fieldOf(self, &std::tm::tm_wday); });
  vm.method(p, "getHours", [](Vm&, Object* self, const Args&) -> Value { return fieldOf(self, &std::tm::tm_hour); });
  vm.method(p, "getMinutes", [](Vm&, Object* self, const Args&) -> Value { return fieldOf(self, &std::tm::tm_min); });
  vm.method(p, "getSeconds", [](Vm&, Object* self, const Args&) -> Value { return fieldOf(self, &std::tm::tm_sec); });
  vm.method(p, "getMilliseconds", [](Vm&, Object* self, const Args&) -> Value {
    const double t = timeOf(self);
    return t - std::floor(t / 1000.0) * 1000.0;
  });
  vm.method(p, "setTime", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (self) self->internal = clipTime(machine.toNumber(args[0]));
    return timeOf(self);
  });
}

}  // namespace tarnwick::swf::avm1
