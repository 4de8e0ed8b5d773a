/*
 * Builds the script Array class: its constructor, the sort constants and the prototype's methods.
 * Methods that only read (join, toString, concat, slice) work on a copy from elementsOf, while
 * those that move elements first call settled, so that holes are real elements before anything is
 * shifted or swapped. sort and sortOn differ in how they compare two elements; both pair each
 * element with its index, run sortValues on the pairs and let finishSort write the result.
 * installArray must set vm.array_proto before the constructor and methods are attached to it.
 */
#include <algorithm>
#include <cmath>

#include "swf/avm1/array_object.h"
#include "swf/avm1/globals/globals.h"
#include "swf/avm1/text.h"
#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

// Bits that scripts add together, so 18 is a numeric, descending sort. The values must stay equal
// to the constants installArray puts on the constructor.
enum SortFlag { kCaseInsensitive = 1, kDescending = 2, kUniqueSort = 4, kReturnIndexedArray = 8, kNumeric = 16 };

// Null for a null pointer as well as for an object of another type, so callers need one test only.
ArrayObject* self(Object* o) { return dynamic_cast<ArrayObject*>(o); }

// The elements as the methods see them: holes read through the prototype;
// an object that is no array has `length` places, all undefined.
std::vector<Value> elementsOf(Vm& vm, Object* o) {
  if (auto* a = self(o)) {
    if (!a->hasHoles()) return a->elements;
    // The holes are filled in the copy alone; the array itself keeps them.
    std::vector<Value> out = a->elements;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (a->isHole(i)) out[i] = vm.get(a, std::to_string(i));
    }
    return out;
  }
  if (!o) return {};
  const double n = vm.toNumber(vm.get(o, "length"));
  // Written as a negation so that a NaN length is caught too. A length of 2.7 gives two places,
  // and the cap in the next step keeps a huge length from claiming memory for every place.
  if (!(n > 0)) return {};
  return std::vector<Value>(static_cast<std::size_t>(std::min(n, 1048576.0)));
}

// An array whose holes have become elements, ready to be reordered.
ArrayObject* settled(Vm& vm, Object* o) {
  ArrayObject* a = self(o);
  // A null result tells the caller that the object is no array and has been left as it was.
  if (a) a->fillHoles(vm);
  return a;
}

// Turns a script index into a position from 0 to size, both included. With size 5, -2 becomes 3,
// -9 becomes 0 and 7 becomes 5; NaN counts as 0, and only undefined selects the fallback.
std::size_t relative(Vm& vm, const Value& v, std::size_t size, std::size_t fallback) {
  if (isUndefined(v)) return fallback;
  double d = vm.toNumber(v);
  if (std::isnan(d)) d = 0;
  d = std::trunc(d);
  if (d < 0) d = std::max(0.0, static_cast<double>(size) + d);
  return static_cast<std::size_t>(std::min(d, static_cast<double>(size)));
}

std::uint32_t lowerCode(std::uint32_t c) {
  // 0xD7 is the multiplication sign, which sits among the Latin-1 capitals but has no lower case.
  // In these ranges the small letter lies 32 above, as 0x41 becomes 0x61.
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB) ||
      (c >= 0x410 && c <= 0x42F)) {
    return c + 32;
  }
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x100 && c <= 0x17F && c % 2 == 0) return c + 1;
  return c;
}

std::string lower(const std::string& s) {
  // Pure ASCII text is folded byte by byte; a single byte from 0x80 up sends the whole string
  // through UTF-8 decoding, since a letter may then span several bytes.
  bool ascii = true;
  for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  std::string out;
  if (ascii) {
    out = s;
    for (char& c : out) c = static_cast<char>(lowerCode(static_cast<unsigned char>(c)));
    return out;
  }
  for (std::uint32_t c : decodeUtf8(s)) out += utf8FromCode(lowerCode(c));
  return out;
}

// -1, 0 or 1 as a sort with `flags` orders a and b.
int compare(Vm& vm, const Value& a, const Value& b, int flags, const Value& function) {
  int r = 0;
  // A script function takes precedence over the numeric and case flags, but the descending flag
  // still turns its answer round. A NaN answer counts as equal.
  if (vm.isFunction(function)) {
    const double d = vm.toNumber(vm.call(function, nullptr, {a, b}));
    r = d < 0 ? -1 : (d > 0 ? 1 : 0);
  } else if (flags & kNumeric && std::holds_alternative<double>(a) && std::holds_alternative<double>(b)) {
    // Both values must be numbers to get here; a number against a string is compared as text even
    // with kNumeric. As numbers 9 comes before 10, as text "10" comes before "9".
    const double x = std::get<double>(a), y = std::get<double>(b);
    r = x < y ? -1 : (x > y ? 1 : 0);
  } else {
    std::string x = isUndefined(a) ? "undefined" : vm.toString(a);
    std::string y = isUndefined(b) ? "undefined" : vm.toString(b);
    if (flags & kCaseInsensitive) {
      x = lower(x);
      y = lower(y);
    }
    r = textLess(x, y) ? -1 : (textLess(y, x) ? 1 : 0);
  }
  return flags & kDescending ? -r : r;
}

using Keyed = std::vector<std::pair<Value, std::size_t>>;

// Sorts `values` (with their original indices) as the player does: a
// quicksort around the first element, which leaves equal elements in its
// own order; very long arrays are sorted stably instead, to bound the time.
// False when kUniqueSort finds two equal (equal elements always meet).
bool sortValues(Keyed& values, int flags, const std::function<int(const Value&, const Value&)>& cmp) {
  // Cleared by any comparison that gives 0, and consulted only when kUniqueSort is set.
  bool unique = true;
  const auto compare = [&](const Value& x, const Value& y) {
    const int r = cmp(x, y);
    if (r == 0) unique = false;
    return r;
  };
  // Input already in order is the worst case for a first-element pivot: 2000 elements take 1999000
  // comparisons, each of which may call a script function.
  if (values.size() > 2000) {
    std::stable_sort(values.begin(), values.end(),
                     [&](const auto& x, const auto& y) { return compare(x.first, y.first) < 0; });
    return !(flags & kUniqueSort) || unique;
  }
  // Half-open ranges still to be sorted, kept on a list of their own so that badly split input
  // does not deepen the call stack.
  std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, values.size()}};
  while (!ranges.empty()) {
    const auto [lo, hi] = ranges.back();
    ranges.pop_back();
    if (hi - lo < 2) continue;
    std::size_t at = lo;
    // Elements from lo + 1 to at are less than the pivot, those after at up to j are not. For 3 1
    // 4 2 the scan leaves 3 1 2 4 with at = 2, and the swap after it gives 2 1 3 4, with 3 in its
    // final place.
    for (std::size_t j = lo + 1; j < hi; ++j) {
      if (compare(values[j].first, values[lo].first) < 0) std::swap(values[++at], values[j]);
    }
    std::swap(values[lo], values[at]);
    // The left part is pushed last and so handled first. Scripts can observe this through the
    // order in which their compare function is called.
    ranges.emplace_back(at + 1, hi);
    ranges.emplace_back(lo, at);
  }
  return !(flags & kUniqueSort) || unique;
}

Value finishSort(Vm& vm, ArrayObject* array, Keyed& values, int flags) {
  // The array keeps its order here and the script gets a new array of old positions: 30 10 20
  // yields 1 2 0.
  if (flags & kReturnIndexedArray) {
    std::vector<Value> indices;
    for (const auto& v : values) indices.push_back(static_cast<double>(v.second));
    return vm.newArray(std::move(indices));
  }
  for (std::size_t i = 0; i < values.size(); ++i) array->elements[i] = values[i].first;
  return array;
}

// The pairs are copies, so a sort that fails on kUniqueSort leaves the array's order untouched.
Keyed keyed(const ArrayObject* a) {
  Keyed values;
  for (std::size_t i = 0; i < a->elements.size(); ++i) values.emplace_back(a->elements[i], i);
  return values;
}

std::string join(Vm& vm, Object* o, const std::string& separator) {
  std::string out;
  const auto values = elementsOf(vm, o);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += separator;
    out += isUndefined(values[i]) ? "undefined" : vm.toString(values[i]);
  }
  return out;
}

Value sort(Vm& machine, Object* o, const Args& args) {
  ArrayObject* a = settled(machine, o);
  if (!a) return Undefined{};
  // A function orders the elements and a number gives the flags; a number
  // after either gives them instead. Any other first argument is refused.
  Value function;
  double flags = 0;
  const Value& first = args[0];
  // An object that is no function is accepted but ignored, leaving a plain text sort. An explicit
  // undefined is refused, unlike a missing argument.
  if (machine.isFunction(first) || asObject(first)) {
    if (machine.isFunction(first)) function = first;
  } else if (std::holds_alternative<double>(first)) {
    flags = std::get<double>(first);
  } else if (args.size() > 0) {
    return Undefined{};
  }
  if (std::holds_alternative<double>(args[1])) flags = std::get<double>(args[1]);
  const int f = std::isnan(flags) ? 0 : static_cast<int>(toInt32(flags));
  Keyed values = keyed(a);
  if (!sortValues(values, f, [&](const Value& x, const Value& y) { return compare(machine, x, y, f, function); })) {
    return 0.0;
  }
  return finishSort(machine, a, values, f);
}

Value sortOn(Vm& machine, Object* o, const Args& args) {
  ArrayObject* a = settled(machine, o);
  if (!a || args.size() == 0) return Undefined{};
  std::vector<std::string> fields;
  // Without any field name every pair compares equal, so the order stays as it is.
  if (auto* list = self(asObject(args[0]))) {
    for (const Value& v : list->elements) fields.push_back(machine.toString(v));
  } else if (!isUndefined(args[0])) {
    fields.push_back(machine.toString(args[0]));
  }
  // One flag per field, or the same flags for all; a list of another
  // length counts as none.
  int flags = 0;
  std::vector<int> field_flags;
  if (auto* list = self(asObject(args[1]))) {
    if (list->elements.size() == fields.size()) {
      for (const Value& v : list->elements) field_flags.push_back(static_cast<int>(toInt32(machine.toNumber(v))));
    }
    // Uniqueness and the indexed result concern the sort as a whole, so the first field's flags
    // decide them; the other bits apply per field in cmp.
    if (!field_flags.empty()) flags = field_flags[0];
  } else if (std::holds_alternative<double>(args[1])) {
    flags = static_cast<int>(toInt32(std::get<double>(args[1])));
  }
  // Only a field stored on the element itself counts (no prototypes, no
  // getters); a field of something that is no object is the thing itself.
  const auto field = [](const Value& v, const std::string& name) -> Value {
    Object* element = asObject(v);
    if (!element) return v;
    const Property* p = element->findOwn(name);
    return p && !p->accessor() ? p->value : Value(Undefined{});
  };
  Keyed values = keyed(a);
  auto cmp = [&](const Value& x, const Value& y) {
    // A later field matters only when all earlier ones are equal. The empty Value passed to
    // compare means no script function.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const int fl = i < field_flags.size() ? field_flags[i] : flags;
      const int r = compare(machine, field(x, fields[i]), field(y, fields[i]), fl, Value());
      if (r != 0) return r;
    }
    return 0;
  };
  if (!sortValues(values, flags, cmp)) return 0.0;
  return finishSort(machine, a, values, flags);
}

// For a b c d e, splice(-3, 2, x) starts at 2, returns c d and leaves a b x e.
Value splice(Vm& machine, Object* o, const Args& args) {
  ArrayObject* a = settled(machine, o);
  if (!a || args.size() == 0 || isUndefined(args[0])) return Undefined{};
  const std::size_t size = a->elements.size();
  const std::size_t from = relative(machine, args[0], size, 0);
  // With a start alone, everything from there to the end is removed.
  std::size_t count = size - from;
  if (args.size() > 1) {
    // A count that is no number, or below zero, leaves the array alone.
    const double c = machine.toNumber(args[1]);
    if (isUndefined(args[1]) || std::isnan(c) || c < 0) return Undefined{};
    // The double is capped before the cast because converting one beyond the integer's range is
    // undefined.
    count = std::min<std::size_t>(count, static_cast<std::size_t>(std::min(c, 4294967295.0)));
  }
  const auto at = a->elements.begin() + static_cast<std::ptrdiff_t>(from);
  std::vector<Value> removed(at, at + static_cast<std::ptrdiff_t>(count));
  a->elements.erase(at, at + static_cast<std::ptrdiff_t>(count));
  if (args.size() > 2) {
    // erase has invalidated `at`, so the insert position is worked out again from begin().
    a->elements.insert(a->elements.begin() + static_cast<std::ptrdiff_t>(from), args.all().begin() + 2,
                       args.all().end());
  }
  return machine.newArray(std::move(removed));
}

// new Array(length) or new Array(elements...).
Value fill(ArrayObject* a, const Args& args) {
  // A lone number is a length, so 3 makes three places while "3" makes one element. A negative or
  // fractional number adds nothing.
  if (args.size() == 1 && std::holds_alternative<double>(args[0])) {
    const double n = std::get<double>(args[0]);
    if (n >= 0 && n == std::trunc(n)) a->resize(static_cast<std::size_t>(n));
    return a;
  }
  a->elements = args.all();
  return a;
}

}  // namespace

void installArray(Vm& vm) {
  vm.array_proto = vm.make(vm.object_proto);
  // Called as a function, Array makes a new array; with `new` it fills the
  // one made for it.
  FunctionObject* ctor = vm.nativeClass(
      "Array", [](Vm& machine, Object*, const Args& args) -> Value { return fill(machine.newArray(), args); },
      vm.array_proto);
  ctor->construct = [](Vm& machine, Object* o, const Args& args) -> Value {
    ArrayObject* a = self(o);
    return fill(a ? a : machine.newArray(), args);
  };
  // Allocation is separate from construct so that the object already has its prototype, and is an
  // ArrayObject, when fill runs on it.
  ctor->allocate = [](Vm& machine, Object* proto) -> Object* { return machine.make<ArrayObject>(proto); };
  const int fixed = kDontEnum | kDontDelete | kReadOnly;
  ctor->put("CASEINSENSITIVE", 1.0, fixed);
  ctor->put("DESCENDING", 2.0, fixed);
  ctor->put("UNIQUESORT", 4.0, fixed);
  ctor->put("RETURNINDEXEDARRAY", 8.0, fixed);
  ctor->put("NUMERIC", 16.0, fixed);
  Object* p = vm.array_proto;
  vm.method(p, "push", [](Vm&, Object* o, const Args& args) -> Value {
    ArrayObject* a = self(o);
    if (!a) return Undefined{};
    // Appending moves no existing element, so holes can stay and settled is not needed.
    for (const Value& v : args.all()) a->elements.push_back(v);
    return static_cast<double>(a->elements.size());
  });
  vm.method(p, "pop", [](Vm& machine, Object* o, const Args&) -> Value {
    ArrayObject* a = settled(machine, o);
    if (!a || a->elements.empty()) return Undefined{};
    // Copied out first, as pop_back destroys the element.
    Value v = a->elements.back();
    a->elements.pop_back();
    return v;
  });
  vm.method(p, "shift", [](Vm& machine, Object* o, const Args&) -> Value {
    ArrayObject* a = settled(machine, o);
    if (!a || a->elements.empty()) return Undefined{};
    Value v = a->elements.front();
    a->elements.erase(a->elements.begin());
    return v;
  });
  vm.method(p, "unshift", [](Vm& machine, Object* o, const Args& args) -> Value {
    ArrayObject* a = settled(machine, o);
    if (!a) return Undefined{};
    // The arguments go in as one block and keep their order: unshift(1, 2) on 3 gives 1 2 3.
    a->elements.insert(a->elements.begin(), args.all().begin(), args.all().end());
    return static_cast<double>(a->elements.size());
  });
  vm.method(p, "join", [](Vm& machine, Object* o, const Args& args) -> Value {
    return join(machine, o, isUndefined(args[0]) ? "," : machine.toString(args[0]));
  });
  vm.method(p, "toString", [](Vm& machine, Object* o, const Args&) -> Value { return join(machine, o, ","); });
  vm.method(p, "reverse", [](Vm& machine, Object* o, const Args&) -> Value {
    if (ArrayObject* a = settled(machine, o)) std::reverse(a->elements.begin(), a->elements.end());
    return o ? Value(o) : Value(Undefined{});
  });
  vm.method(p, "concat", [](Vm& machine, Object* o, const Args& args) -> Value {
    std::vector<Value> out = elementsOf(machine, o);
    for (const Value& v : args.all()) {
      // Arrays are opened one level deep only; an array inside an argument array is added as a
      // single element.
      if (auto* a = self(asObject(v))) {
        const auto more = elementsOf(machine, a);
        out.insert(out.end(), more.begin(), more.end());
      } else {
        out.push_back(v);
      }
    }
    return machine.newArray(std::move(out));
  });
  vm.method(p, "slice", [](Vm& machine, Object* o, const Args& args) -> Value {
    const auto values = elementsOf(machine, o);
    const std::size_t from = relative(machine, args[0], values.size(), 0);
    // A missing end means the full size. With five elements, slice(1, -1) copies positions 1 to 3;
    // an end at or before the start gives an empty array.
    const std::size_t to = relative(machine, args[1], values.size(), values.size());
    std::vector<Value> out;
    for (std::size_t i = from; i < to; ++i) out.push_back(values[i]);
    return machine.newArray(std::move(out));
  });
  vm.method(p, "splice", splice);
  vm.method(p, "sort", sort);
  vm.method(p, "sortOn", sortOn);
}

}  // namespace tarnwick::swf::avm1
