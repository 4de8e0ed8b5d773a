// `super` inside a method: calls go to the prototypes above the one the
// running method was found on, with the same `this`.
#pragma once

#include "swf/avm1/object.h"

namespace tarnwick::swf::avm1 {

class SuperObject : public Object {
 public:
  using Object::Object;
  ObjectKind kind() const override { return ObjectKind::Super; }
  bool getVirtual(Vm& vm, const std::string& name, Value& out) override;

  // `super(args)` for an empty name, `super.name(args)` otherwise.
  Value invoke(Vm& vm, const std::string& name, std::vector<Value> args);

  // Where the running method was found: `depth` steps up the chain of
  // `self` when it was there, so a prototype the method swaps in counts.
  void setHolder(Object* found);
  Object* holder() const;

  Object* self = nullptr;

 private:
  Object* fixed_holder_ = nullptr;  // when the method was not found on `self`'s chain
  int depth_ = -1;
};

}  // namespace tarnwick::swf::avm1
