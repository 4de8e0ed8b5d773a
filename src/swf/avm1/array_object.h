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

  // Grows or shrinks, within the element limit; new places are holes.
  void resize(std::size_t size);
  // A place never set (or deleted): it is not listed and reads through the
  // prototype.
  bool isHole(std::size_t index) const { return index < holes_.size() && holes_[index]; }
  bool hasHoles() const { return !holes_.empty(); }
  // Every hole becomes the element it reads as.
  void fillHoles(Vm& vm);

  std::vector<Value> elements;

 private:
  // Shorter than `elements` where the places past it are all set.
  std::vector<bool> holes_;
};

// The index a property name stands for, or -1.
long long arrayIndex(const std::string& name);

}  // namespace tarnwick::swf::avm1
