// Arrays: dense elements behind numeric names and a live `length`.
#pragma once

#include <vector>

#include "swf/avm1/object.h"

namespace tarnwick::swf::avm1 {

class ArrayObject : public Object {
 public:
  using Object::Object;
  ObjectKind kind() const override { return ObjectKind::Array; }

  bool getVirtual(Vm& vm, const std::string& name, Value& out) override;
  bool setVirtual(Vm& vm, const std::string& name, const Value& value) override;
  bool deleteVirtual(Vm& vm, const std::string& name) override;
  void virtualNames(Vm& vm, std::vector<std::string>& names) override;

  // Grows or shrinks, within the element limit.
  void resize(std::size_t size);

  std::vector<Value> elements;
};

// The index a property name stands for, or -1.
long long arrayIndex(const std::string& name);

}  // namespace tarnwick::swf::avm1
