#include <algorithm>
#include <cctype>
#include <cmath>

#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

enum SortFlag { kCaseInsensitive = 1, kDescending = 2, kUniqueSort = 4, kReturnIndexedArray = 8, kNumeric = 16 };

ArrayObject* self(Object* o) { return dynamic_cast<ArrayObject*>(o); }

// Elements of any array-like object.
std::vector<Value> elementsOf(Vm& vm, Object* o) {
  if (auto* a = self(o)) return a->elements;
  std::vector<Value> out;
  if (!o) return out;
  const double n = vm.toNumber(vm.get(o, "length"));
  for (int i = 0; i < n && i < (1 << 20); ++i) out.push_back(vm.get(o, std::to_string(i)));
  return out;
}

std::size_t relative(Vm& vm, const Value& v, std::size_t size, std::size_t fallback) {
  if (isUndefined(v)) return fallback;
  double d = vm.toNumber(v);
  if (std::isnan(d)) d = 0;
  d = std::trunc(d);
  if (d < 0) d = std::max(0.0, static_cast<double>(size) + d);
  return static_cast<std::size_t>(std::min(d, static_cast<double>(size)));
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// -1, 0 or 1 as a sort with `flags` orders a and b.
int compare(Vm& vm, const Value& a, const Value& b, int flags, const Value& function) {
  int r = 0;
  if (vm.isFunction(function)) {
    const double d = vm.toNumber(vm.call(function, nullptr, {a, b}));
    r = d < 0 ? -1 : (d > 0 ? 1 : 0);
  } else if (flags & kNumeric && std::holds_alternative<double>(a) && std::holds_alternative<double>(b)) {
    const double x = std::get<double>(a), y = std::get<double>(b);
    r = x < y ? -1 : (x > y ? 1 : 0);
  } else {
    std::string x = vm.toString(a), y = vm.toString(b);
    if (isUndefined(a)) x = "undefined";
    if (isUndefined(b)) y = "undefined";
    if (flags & kCaseInsensitive) {
      x = lower(x);
      y = lower(y);
    }
    r = x < y ? -1 : (x > y ? 1 : 0);
  }
  return flags & kDescending ? -r : r;
}

// Sorts `values` (with their original indices); false when kUniqueSort
// finds two equal.
bool sortValues(Vm& vm, std::vector<std::pair<Value, std::size_t>>& values, int flags,
                const std::function<int(const Value&, const Value&)>& cmp) {
  bool unique = true;
  std::stable_sort(values.begin(), values.end(), [&](const auto& x, const auto& y) {
    const int r = cmp(x.first, y.first);
    if (r == 0) unique = false;
    return r < 0;
  });
  (void)vm;
  return !(flags & kUniqueSort) || unique;
}

Value finishSort(Vm& vm, ArrayObject* array, std::vector<std::pair<Value, std::size_t>>& values, int flags) {
  if (flags & kReturnIndexedArray) {
    std::vector<Value> indices;
    for (const auto& v : values) indices.push_back(static_cast<double>(v.second));
    return vm.newArray(std::move(indices));
  }
  for (std::size_t i = 0; i < values.size(); ++i) array->elements[i] = values[i].first;
  return array;
}

}  // namespace

void installArray(Vm& vm) {
  vm.array_proto = vm.make(vm.object_proto);
  FunctionObject* ctor = vm.nativeClass(
      "Array",
      [](Vm& machine, Object* o, const Args& args) -> Value {
        ArrayObject* a = self(o);
        if (!a) a = machine.newArray();
        if (args.size() == 1 && std::holds_alternative<double>(args[0])) {
          const double n = std::get<double>(args[0]);
          if (n >= 0 && n == std::trunc(n)) a->resize(static_cast<std::size_t>(n));
          return a;
        }
        a->elements = args.all();
        return a;
      },
      vm.array_proto);
  ctor->allocate = [](Vm& machine, Object* proto) -> Object* { return machine.make<ArrayObject>(proto); };
  const int fixed = kDontEnum | kDontDelete | kReadOnly;
  ctor->put("CASEINSENSITIVE", 1.0, fixed);
  ctor->put("DESCENDING", 2.0, fixed);
  ctor->put("UNIQUESORT", 4.0, fixed);
  ctor->put("RETURNINDEXEDARRAY", 8.0, fixed);
  ctor->put("NUMERIC", 16.0, fixed);
  Object* p = vm.array_proto;
  vm.method(p, "push", [](Vm& machine, Object* o, const Args& args) -> Value {
    if (ArrayObject* a = self(o)) {
      for (const Value& v : args.all()) a->elements.push_back(v);
      return static_cast<double>(a->elements.size());
    }
    (void)machine;
    return Undefined{};
  });
  vm.method(p, "pop", [](Vm&, Object* o, const Args&) -> Value {
    ArrayObject* a = self(o);
    if (!a || a->elements.empty()) return Undefined{};
    Value v = a->elements.back();
    a->elements.pop_back();
    return v;
  });
  vm.method(p, "shift", [](Vm&, Object* o, const Args&) -> Value {
    ArrayObject* a = self(o);
    if (!a || a->elements.empty()) return Undefined{};
    Value v = a->elements.front();
    a->elements.erase(a->elements.begin());
    return v;
  });
  vm.method(p, "unshift", [](Vm&, Object* o, const Args& args) -> Value {
    ArrayObject* a = self(o);
    if (!a) return Undefined{};
    a->elements.insert(a->elements.begin(), args.all().begin(), args.all().end());
    return static_cast<double>(a->elements.size());
  });
  vm.method(p, "join", [](Vm& machine, Object* o, const Args& args) -> Value {
    const std::string sep = isUndefined(args[0]) ? "," : machine.toString(args[0]);
    std::string out;
    const auto values = elementsOf(machine, o);
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i) out += sep;
      out += machine.toString(values[i]);
    }
    return out;
  });
  vm.method(p, "toString", [](Vm& machine, Object* o, const Args&) -> Value {
    std::string out;
    const auto values = elementsOf(machine, o);
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i) out += ",";
      out += machine.toString(values[i]);
    }
    return out;
  });
  vm.method(p, "reverse", [](Vm&, Object* o, const Args&) -> Value {
    if (ArrayObject* a = self(o)) std::reverse(a->elements.begin(), a->elements.end());
    return o ? Value(o) : Value(Undefined{});
  });
  vm.method(p, "concat", [](Vm& machine, Object* o, const Args& args) -> Value {
    std::vector<Value> out = elementsOf(machine, o);
    for (const Value& v : args.all()) {
      if (auto* a = self(asObject(v))) {
        out.insert(out.end(), a->elements.begin(), a->elements.end());
      } else {
        out.push_back(v);
      }
    }
    return machine.newArray(std::move(out));
  });
  vm.method(p, "slice", [](Vm& machine, Object* o, const Args& args) -> Value {
    const auto values = elementsOf(machine, o);
    const std::size_t from = relative(machine, args[0], values.size(), 0);
    const std::size_t to = relative(machine, args[1], values.size(), values.size());
    std::vector<Value> out;
    for (std::size_t i = from; i < to; ++i) out.push_back(values[i]);
    return machine.newArray(std::move(out));
  });
  vm.method(p, "splice", [](Vm& machine, Object* o, const Args& args) -> Value {
    ArrayObject* a = self(o);
    if (!a || args.size() == 0 || isUndefined(args[0])) return Undefined{};
    const std::size_t size = a->elements.size();
    const std::size_t from = relative(machine, args[0], size, 0);
    std::size_t count = size - from;
    if (args.size() > 1) {
      const double c = machine.toNumber(args[1]);
      count = std::isnan(c) || c < 0 ? 0 : std::min<std::size_t>(count, static_cast<std::size_t>(c));
    }
    std::vector<Value> removed(a->elements.begin() + static_cast<std::ptrdiff_t>(from),
                               a->elements.begin() + static_cast<std::ptrdiff_t>(from + count));
    a->elements.erase(a->elements.begin() + static_cast<std::ptrdiff_t>(from),
                      a->elements.begin() + static_cast<std::ptrdiff_t>(from + count));
    if (args.size() > 2) {
      a->elements.insert(a->elements.begin() + static_cast<std::ptrdiff_t>(from), args.all().begin() + 2,
                         args.all().end());
    }
    return machine.newArray(std::move(removed));
  });
  vm.method(p, "sort", [](Vm& machine, Object* o, const Args& args) -> Value {
    ArrayObject* a = self(o);
    if (!a) return Undefined{};
    Value function;
    int flags = 0;
    if (machine.isFunction(args[0])) {
      function = args[0];
      flags = static_cast<int>(machine.toNumber(args[1]));
    } else if (args.size()) {
      flags = static_cast<int>(machine.toNumber(args[0]));
    }
    std::vector<std::pair<Value, std::size_t>> values;
    for (std::size_t i = 0; i < a->elements.size(); ++i) values.emplace_back(a->elements[i], i);
    if (!sortValues(machine, values, flags,
                    [&](const Value& x, const Value& y) { return compare(machine, x, y, flags, function); })) {
      return 0.0;
    }
    return finishSort(machine, a, values, flags);
  });
  vm.method(p, "sortOn", [](Vm& machine, Object* o, const Args& args) -> Value {
    ArrayObject* a = self(o);
    if (!a) return Undefined{};
    std::vector<std::string> fields;
    std::vector<int> field_flags;
    if (auto* list = self(asObject(args[0]))) {
      for (const Value& v : list->elements) fields.push_back(machine.toString(v));
    } else {
      fields.push_back(machine.toString(args[0]));
    }
    int flags = 0;
    if (auto* list = self(asObject(args[1]))) {
      for (const Value& v : list->elements) field_flags.push_back(static_cast<int>(machine.toNumber(v)));
    } else {
      flags = static_cast<int>(machine.toNumber(args[1]));
    }
    std::vector<std::pair<Value, std::size_t>> values;
    for (std::size_t i = 0; i < a->elements.size(); ++i) values.emplace_back(a->elements[i], i);
    auto cmp = [&](const Value& x, const Value& y) {
      for (std::size_t f = 0; f < fields.size(); ++f) {
        const int fl = f < field_flags.size() ? field_flags[f] : flags;
        const int r = compare(machine, machine.getOf(x, fields[f]), machine.getOf(y, fields[f]), fl, Value());
        if (r != 0) return r;
      }
      return 0;
    };
    if (!sortValues(machine, values, flags, cmp)) return 0.0;
    return finishSort(machine, a, values, flags);
  });
}

}  // namespace tarnwick::swf::avm1
