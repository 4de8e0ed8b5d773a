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
  if (name.size() > 1 && name[0] == '0') return -1;
  long long n = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

void ArrayObject::resize(std::size_t size) { elements.resize(std::min(size, kMaxElements)); }

bool ArrayObject::getVirtual(Vm&, const std::string& name, Value& out) {
  if (name == "length") {
    out = static_cast<double>(elements.size());
    return true;
  }
  const long long i = arrayIndex(name);
  if (i < 0 || static_cast<std::size_t>(i) >= elements.size()) return false;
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
  if (static_cast<std::size_t>(i) >= elements.size()) {
    if (static_cast<std::size_t>(i) >= kMaxElements) return true;
    resize(static_cast<std::size_t>(i) + 1);
  }
  elements[static_cast<std::size_t>(i)] = value;
  return true;
}

bool ArrayObject::deleteVirtual(Vm&, const std::string& name) {
  const long long i = arrayIndex(name);
  if (i < 0 || static_cast<std::size_t>(i) >= elements.size()) return false;
  elements[static_cast<std::size_t>(i)] = Undefined{};
  return true;
}

void ArrayObject::virtualNames(Vm&, std::vector<std::string>& names) {
  // Holes are not listed; an element never set reads as undefined.
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (!isUndefined(elements[i])) names.push_back(std::to_string(i));
  }
}

}  // namespace tarnwick::swf::avm1
