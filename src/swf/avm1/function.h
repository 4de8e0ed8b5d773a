// Functions (native and script) and the scope chain they close over.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "swf/avm1/object.h"

namespace tarnwick::swf {
class Timeline;
}

namespace tarnwick::swf::avm1 {

// One link of a scope chain: locals of a call, a `with` object, a clip (the
// target, where undeclared variables land) or the globals.
struct Scope {
  enum class Kind : std::uint8_t { Global, Target, Local, With };
  std::shared_ptr<Scope> parent;
  Object* object = nullptr;
  Kind kind = Kind::Local;
};

// The arguments of a call; reading past the end gives undefined.
class Args {
 public:
  explicit Args(std::vector<Value> values) : values_(std::move(values)) {}
  std::size_t size() const { return values_.size(); }
  const Value& operator[](std::size_t i) const {
    static const Value kUndefined;
    return i < values_.size() ? values_[i] : kUndefined;
  }
  const std::vector<Value>& all() const { return values_; }

 private:
  std::vector<Value> values_;
};

using NativeFn = Value (*)(Vm& vm, Object* self, const Args& args);
using Allocator = Object* (*)(Vm& vm, Object* proto);

// DefineFunction2 flags.
enum FunctionFlag : std::uint16_t {
  kPreloadThis = 0x0001,
  kSuppressThis = 0x0002,
  kPreloadArguments = 0x0004,
  kSuppressArguments = 0x0008,
  kPreloadSuper = 0x0010,
  kSuppressSuper = 0x0020,
  kPreloadRoot = 0x0040,
  kPreloadParent = 0x0080,
  kPreloadGlobal = 0x0100,
};

class FunctionObject : public Object {
 public:
  using Object::Object;
  ObjectKind kind() const override { return ObjectKind::Function; }

  // Native functions.
  NativeFn native = nullptr;
  // Native constructors that need an object of their own kind make it.
  Allocator allocate = nullptr;
  // Called by `new` instead of `native` when set (String(x) and new String(x) differ).
  NativeFn construct = nullptr;
  // `new` gives undefined when `construct` returns undefined (a BitmapData
  // of no valid size).
  bool construct_may_fail = false;

  // Script functions.
  std::string name;
  std::span<const std::uint8_t> body;
  struct Param {
    std::string name;
    std::uint8_t reg = 0;  // DefineFunction2: 0 = a variable
  };
  std::vector<Param> params;
  bool version2 = false;
  std::uint8_t register_count = 4;
  std::uint16_t flags = 0;
  std::shared_ptr<Scope> scope;
  std::shared_ptr<const std::vector<std::string>> constants;
  std::weak_ptr<Timeline> base_clip;
  int swf_version = 0;
};

}  // namespace tarnwick::swf::avm1
