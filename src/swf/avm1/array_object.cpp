/*
 * Backs an array with a dense vector plus a list of hole flags, and answers property access by
 * name. The virtual methods turn a name into an index with arrayIndex and return false for names
 * they do not handle. Writing past the end grows the array through resize, which marks the gap as
 * holes.
 */
#include "swf/avm1/array_object.h"

#include <algorithm>
#include <cmath>

#include "swf/avm1/vm.h"

namespace tarnwick::swf::avm1 {
namespace {

constexpr std::size_t kMaxElements = 1 << 22;

}  // namespace

long long arrayIndex(const std::string& name) {
  if (name.empty() || name.size() > 10) return -1;
  // "0" is an index but "01" is an ordinary name, so no two names reach the same element.
  if (name.size() > 1 && name[0] == '0') return -1;
  long long n = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

void ArrayObject::resize(std::size_t size) {
  const std::size_t old = elements.size();
  size = std::min(size, kMaxElements);
  elements.resize(size);
  if (size > old) {
    // Pads the flags for places already set before adding holes: growing a full array from 2 to 5
    // gives false, false, true, true, true.
    holes_.resize(old, false);
    holes_.resize(size, true);
  } else if (holes_.size() > size) {
    holes_.resize(size);
  }
}

void ArrayObject::fillHoles(Vm& vm) {
  if (holes_.empty()) return;
  std::vector<bool> holes;
  // With the flags taken out first, isHole answers false for every place while the prototype
  // lookups run.
  holes.swap(holes_);
  for (std::size_t i = 0; i < holes.size() && i < elements.size(); ++i) {
    if (holes[i]) elements[i] = proto() ? vm.get(proto(), std::to_string(i)) : Value(Undefined{});
  }
}

bool ArrayObject::getVirtual(Vm&, const std::string& name, Value& out) {
  if (name == "length") {
    out = static_cast<double>(elements.size());
    return true;
  }
  const long long i = arrayIndex(name);
  if (i < 0 || static_cast<std::size_t>(i) >= elements.size() || isHole(static_cast<std::size_t>(i))) return false;
  out = elements[static_cast<std::size_t>(i)];
  return true;
}

bool ArrayObject::setVirtual(Vm& vm, const std::string& name, const Value& value) {
  if (name == "length") {
    const double n = vm.toNumber(value);
    if (std::isnan(n) || n < 0) return true;
    resize(static_cast<std::size_t>(n));
    return true;
  }
  const long long i = arrayIndex(name);
  if (i < 0) return false;
  const auto index = static_cast<std::size_t>(i);
  if (index >= elements.size()) {
    // Returning true drops the value but still counts the name as handled.
    if (index >= kMaxElements) return true;
    resize(index + 1);
  }
  elements[index] = value;
  if (index < holes_.size()) {
    holes_[index] = false;
    // Trailing set places need no flag, so filling the last hole empties the list and hasHoles
    // turns false.
    if (index + 1 == holes_.size()) {
      while (!holes_.empty() && !holes_.back()) holes_.pop_back();
    }
  }
  return true;
}

bool ArrayObject::deleteVirtual(Vm&, const std::string& name) {
  const long long i = arrayIndex(name);
  if (i < 0 || static_cast<std::size_t>(i) >= elements.size()) return false;
  const auto index = static_cast<std::size_t>(i);
  if (isHole(index)) return false;
  elements[index] = Undefined{};
  // Deleting leaves the length alone; the flag list only has to reach this index.
  if (holes_.size() <= index) holes_.resize(index + 1, false);
  holes_[index] = true;
  return true;
}

void ArrayObject::virtualNames(Vm&, std::vector<std::string>& names) {
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (!isHole(i)) names.push_back(std::to_string(i));
  }
}

}  // namespace tarnwick::swf::avm1
