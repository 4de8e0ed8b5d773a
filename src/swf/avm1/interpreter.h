// The execution loop: one activation per frame script, event handler or
// script function call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "swf/avm1/function.h"
#include "swf/avm1/value.h"

namespace tarnwick::swf {
class Timeline;
}

namespace tarnwick::swf::avm1 {

class Vm;

struct Activation {
  std::span<const std::uint8_t> code;
  std::shared_ptr<const std::vector<std::string>> constants = std::make_shared<std::vector<std::string>>();
  std::vector<Value> registers;
  std::shared_ptr<Scope> scope;
  Object* self = nullptr;
  Object* super_holder = nullptr;  // where the running method was found
  std::shared_ptr<Timeline> base;    // the clip the code belongs to
  std::shared_ptr<Timeline> target;  // tellTarget's clip; null when it names nothing
  std::shared_ptr<Scope> base_scope;  // the chain before tellTarget changed it
  bool target_lost = false;           // tellTarget named a clip that is not there
  FunctionObject* callee = nullptr;
  std::size_t stack_base = 0;
  bool unloading = false;  // an unload handler runs on after its clip left
  int version = 0;         // the SWF version the code runs by; 0: that of its clip's movie
  Value return_value;
};

// Runs a frame script or event code to its end; a throw nobody catches and
// a stopped script end up in the log, not in the caller.
void runTopLevel(Vm& vm, Activation& activation);
void runTopLevel(Vm& vm, const std::function<void()>& work);

// A clip's frame number from a script value: 1-based numbers, labels and
// "path:frame"; false when it names no frame.
bool frameOf(Vm& vm, const Value& frame, const std::shared_ptr<Timeline>& clip, std::shared_ptr<Timeline>& target,
             std::uint32_t& index);

}  // namespace tarnwick::swf::avm1
