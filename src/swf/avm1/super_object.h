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

  Object* self = nullptr;
  Object* holder = nullptr;
};

}  // namespace tarnwick::swf::avm1
