/*
 * Implements Date on one number per object, the milliseconds since 1970-01-01 UTC, with NaN for no
 * date. Getters split that number into calendar fields with fieldsOf and pick one; setters split
 * it, replace some fields and join them again with makeTime, which also carries fields that are
 * out of range into the next larger one. Both directions use plain day arithmetic and never ask
 * the system for the time or the zone. The current time is a fixed start plus the machine's own
 * clock.
 */
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

// The player's clock starts at a fixed moment, so that a movie plays the
// same on every run: 2000-01-01 00:00:00 UTC. Local time is UTC.
constexpr double kEpochOfClock = 946684800000.0;

// Times beyond 100,000,000 days either side of 1970 are not dates.
constexpr double kMaxTime = 8.64e15;
constexpr double kMsPerDay = 86400000.0;

// Adds nothing but its kind, by which the constructor tells a date from other objects when it is
// given one to copy.
class DateObject : public Object {
 public:
  using Object::Object;
  ObjectKind kind() const override { return ObjectKind::Date; }
};

// An object that was never given a time reads as NaN, so methods called on a foreign object treat
// it as no date.
double timeOf(Object* self) {
  return self && std::holds_alternative<double>(self->internal) ? std::get<double>(self->internal) : std::nan("");
}

// NaN and infinities fail here too. The bound has one second of slack past kMaxTime.
bool isDate(double t) { return std::isfinite(t) && std::fabs(t) <= kMaxTime + 1000; }

// Days from 1970-01-01 to the first day of `month` (0-based, any whole number)
// of `year`; NaN where either is not a finite number in range.
double daysToMonth(double year, double month) {
  // The limits keep the integer casts below well defined; 4800000 months are the same 400000
  // years.
  if (!std::isfinite(year) || !std::isfinite(month) || std::fabs(year) > 400000 || std::fabs(month) > 4800000)
    return std::nan("");
  // Whole years are carried out of the month first, rounding down, so month -1 of 2000 is December
  // 1999 and month 12 is January 2001.
  year = std::trunc(year) + std::floor(std::trunc(month) / 12);
  const auto m = static_cast<std::int64_t>(std::trunc(month) - 12 * std::floor(std::trunc(month) / 12)) + 1;
  // Years are counted from March, which puts the leap day at the end. January and February
  // therefore belong to the year before.
  auto y = static_cast<std::int64_t>(year) - (m <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t year_of_era = y - era * 400;
  const std::int64_t day_of_year = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era is 400 years or 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01. For
  // January 2000: y is 1999, era 4, year_of_era 399, day_of_year 306, day_of_era 146037, which
  // gives 10957 days.
  return static_cast<double>(era * 146097 + day_of_era - 719468);
}

// A time split into its calendar fields.
struct Fields {
  double year, month, date, day, hours, minutes, seconds, ms;
};

// The time has to pass isDate first, because a NaN cannot be cast to a whole day count.
Fields fieldsOf(double t) {
  // Rounding down keeps in_day from going negative before 1970: -1 ms is day -1 with 86399999 ms
  // in it, so 1969-12-31 23:59:59.999.
  const double days = std::floor(t / kMsPerDay);
  const double in_day = t - days * kMsPerDay;
  // Civil date from a day count.
  const auto z = static_cast<std::int64_t>(days) + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The divisions take out the leap days, so that dividing by 365 gives the year within the era.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March here, 0 to 11; the lines below turn 10 and 11 into January and
  // February of the next year.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  Fields f{};
  f.year = static_cast<double>(y);
  f.month = static_cast<double>(m - 1);
  f.date = static_cast<double>(d);
  // 1970-01-01 was a Thursday, day 4. fmod keeps the sign, so 7 is added before the second one:
  // day -5 gives -1, then 6, a Saturday.
  f.day = std::fmod(std::fmod(days + 4, 7) + 7, 7);
  f.hours = std::floor(in_day / 3600000.0);
  f.minutes = std::floor(std::fmod(in_day, 3600000.0) / 60000.0);
  f.seconds = std::floor(std::fmod(in_day, 60000.0) / 1000.0);
  f.ms = std::floor(std::fmod(in_day, 1000.0));
  return f;
}

// Fields may lie outside their usual range, since they are simply added up: 31 February 2000 comes
// out as 2 March. A NaN in any field makes the result NaN, and the weekday is not read.
double makeTime(const Fields& f) {
  const double day = daysToMonth(f.year, f.month) + std::trunc(f.date) - 1;
  const double t = day * kMsPerDay + std::trunc(f.hours) * 3600000.0 + std::trunc(f.minutes) * 60000.0 +
                   std::trunc(f.seconds) * 1000.0 + std::trunc(f.ms);
  return isDate(t) ? t : std::nan("");
}

// Year, month, then day, hours, minutes, seconds, milliseconds; years 0 to
// 99 are 1900 to 1999.
double timeFromArgs(Vm& vm, const Args& args) {
  // An absent argument takes its default, 1 for the day and 0 for the rest. One passed as
  // undefined is converted like any other value.
  const auto arg = [&](std::size_t i, double absent) { return i < args.size() ? vm.toNumber(args[i]) : absent; };
  Fields f{arg(0, 0), arg(1, 0), arg(2, 1), 0, arg(3, 0), arg(4, 0), arg(5, 0), arg(6, 0)};
  if (f.year >= 0 && f.year < 100) f.year = 1900 + std::trunc(f.year);
  return makeTime(f);
}

double field(Object* self, double Fields::*member) {
  const double t = timeOf(self);
  return isDate(t) ? fieldsOf(t).*member : std::nan("");
}

// Sets the fields from `first` on to the arguments given, keeping the rest.
Value setFields(Vm& vm, Object* self, const Args& args, double Fields::*first, std::size_t most) {
  if (!self) return Undefined{};
  double t = timeOf(self);
  // Setting the year of no date starts from 1970-01-01.
  if (!isDate(t)) t = first == &Fields::year ? 0.0 : t;
  // The arguments are not converted in this case and the stored time is left alone.
  if (!isDate(t)) return std::nan("");
  Fields f = fieldsOf(t);
  // The weekday is missing because it follows from the date. `first` has to be one of these, or
  // the search below runs off the end.
  double Fields::*const order[] = {&Fields::year, &Fields::month,   &Fields::date,   &Fields::hours,
                                   &Fields::minutes, &Fields::seconds, &Fields::ms};
  std::size_t at = 0;
  while (order[at] != first) ++at;
  // `most` keeps at + i inside the table, so it must not exceed the number of fields from `first`
  // on. No two-digit rule applies here: setFullYear(99) means the year 99.
  for (std::size_t i = 0; i < most && i < args.size(); ++i) f.*order[at + i] = vm.toNumber(args[i]);
  const double result = makeTime(f);
  self->internal = result;
  return result;
}

template <double Fields::*M>
Value getField(Vm&, Object* self, const Args&) {
  return field(self, M);
}

// N is the number of arguments the setter accepts, as setHours takes hours, minutes, seconds and
// milliseconds.
template <double Fields::*M, std::size_t N>
Value setField(Vm& vm, Object* self, const Args& args) {
  return setFields(vm, self, args, M, N);
}

// The start of the clock reads "Sat Jan 1 00:00:00 GMT+0000 2000".
std::string dateText(double t) {
  if (!isDate(t)) return "Invalid Date";
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const Fields f = fieldsOf(t);
  char text[96];
  std::snprintf(text, sizeof text, "%s %s %d %02d:%02d:%02d GMT+0000 %.0f", kDays[static_cast<int>(f.day)],
                kMonths[static_cast<int>(f.month)], static_cast<int>(f.date), static_cast<int>(f.hours),
                static_cast<int>(f.minutes), static_cast<int>(f.seconds), f.year);
  return text;
}

}  // namespace

void installDate(Vm& vm) {
  vm.date_proto = vm.make(vm.object_proto);
  // Called without `new`, Date ignores its arguments and returns the current time as text.
  FunctionObject* ctor = vm.nativeClass(
      "Date", [](Vm& machine, Object*, const Args&) -> Value { return dateText(kEpochOfClock + std::floor(machine.now())); },
      vm.date_proto);
  // Without this, `new Date` would make an object of another kind and copying a date would fail to
  // recognise it.
  ctor->allocate = [](Vm& machine, Object* proto) -> Object* { return machine.make<DateObject>(proto); };
  ctor->construct = [](Vm& machine, Object* self, const Args& args) -> Value {
    // The clock is read in whole milliseconds; this value stands when there are no arguments.
    double ms = kEpochOfClock + std::floor(machine.now());
    if (args.size() == 1) {
      Object* other = asObject(args[0]);
      // A time given as one number is kept as it is.
      ms = other && other->kind() == ObjectKind::Date ? timeOf(other) : machine.toNumber(args[0]);
    } else if (args.size() > 1) {
      ms = timeFromArgs(machine, args);
    }
    self->internal = ms;
    return self;
  };
  vm.method(ctor, "UTC", [](Vm& machine, Object*, const Args& args) -> Value { return timeFromArgs(machine, args); });
  Object* p = vm.date_proto;
  vm.method(p, "getTime", [](Vm&, Object* self, const Args&) -> Value { return timeOf(self); });
  vm.method(p, "valueOf", [](Vm&, Object* self, const Args&) -> Value { return timeOf(self); });
  vm.method(p, "toString", [](Vm&, Object* self, const Args&) -> Value { return dateText(timeOf(self)); });
  vm.method(p, "getTimezoneOffset", [](Vm&, Object* self, const Args&) -> Value {
    return isDate(timeOf(self)) ? 0.0 : std::nan("");
  });
  const NativeFn short_year = [](Vm&, Object* self, const Args&) -> Value {
    // 2000 gives 100 and 1899 gives -1; NaN stays NaN.
    return field(self, &Fields::year) - 1900;
  };
  vm.method(p, "getYear", short_year);
  vm.method(p, "getUTCYear", short_year);
  vm.method(p, "setTime", [](Vm& machine, Object* self, const Args& args) -> Value {
    if (!self) return Undefined{};
    const double t = machine.toNumber(args[0]);
    self->internal = isDate(t) ? t : std::nan("");
    return timeOf(self);
  });
  vm.method(p, "setYear", [](Vm& machine, Object* self, const Args& args) -> Value {
    double year = machine.toNumber(args[0]);
    // This is the two-digit rule of timeFromArgs, which setFullYear does not have.
    if (year >= 0 && year < 100) year = 1900 + std::trunc(year);
    if (!self) return Undefined{};
    const double t = timeOf(self);
    Fields f = fieldsOf(isDate(t) ? t : 0.0);
    f.year = year;
    const double result = makeTime(f);
    self->internal = result;
    return result;
  });
  // Local time is UTC, so each getter and setter has the same UTC twin.
  const auto both = [&](const std::string& name, NativeFn fn) {
    vm.method(p, name, fn);
    // The first three letters have to be "get" or "set": getDay also becomes getUTCDay.
    vm.method(p, name.substr(0, 3) + "UTC" + name.substr(3), fn);
  };
  both("getFullYear", getField<&Fields::year>);
  both("getMonth", getField<&Fields::month>);
  both("getDate", getField<&Fields::date>);
  both("getDay", getField<&Fields::day>);
  both("getHours", getField<&Fields::hours>);
  both("getMinutes", getField<&Fields::minutes>);
  both("getSeconds", getField<&Fields::seconds>);
  both("getMilliseconds", getField<&Fields::ms>);
  both("setFullYear", setField<&Fields::year, 3>);
  both("setMonth", setField<&Fields::month, 2>);
  both("setDate", setField<&Fields::date, 1>);
  both("setHours", setField<&Fields::hours, 4>);
  both("setMinutes", setField<&Fields::minutes, 3>);
  both("setSeconds", setField<&Fields::seconds, 2>);
  both("setMilliseconds", setField<&Fields::ms, 1>);
}

}  // namespace tarnwick::swf::avm1
