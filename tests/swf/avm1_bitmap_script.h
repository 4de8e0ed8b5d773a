// Writes the scripts of BitmapData and filter tests: values, `new` of a
// class in a package, method calls and variables.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/action_writer.h"

namespace tarnwick::swf::bitmap_script {

using swf_writer::ActionWriter;
using Arg = std::function<void(ActionWriter&)>;

// Composes ActionScript bytecode from closures. An Arg writes nothing until it is called with a
// writer; then it emits the actions that leave one value on the stack, and Args nest to form
// larger expressions. let, run, trace and setMember turn an Arg into a statement that uses that
// value up, so the stack is level again after each one.
constexpr std::uint8_t kTrace = 0x26, kGetVariable = 0x1C, kSetVariable = 0x1D, kGetMember = 0x4E,
                       kSetMember = 0x4F, kCallMethod = 0x52, kNewMethod = 0x53, kPop = 0x17, kInitArray = 0x42;

inline Arg num(double v) { return [v](ActionWriter& w) { w.pushNumber(v); }; }
inline Arg str(std::string s) { return [s](ActionWriter& w) { w.pushString(s); }; }
// Written as a raw push record: type 5 marks a boolean, and its value follows in one byte.
inline Arg boolean(bool b) { return [b](ActionWriter& w) { w.raw(0x96, {5, static_cast<std::uint8_t>(b)}); }; }
inline Arg var(std::string name) { return [name](ActionWriter& w) { w.pushString(name).raw(kGetVariable); }; }
inline Arg member(std::string object, std::string name) {
  return [object, name](ActionWriter& w) { w.pushString(object).raw(kGetVariable).pushString(name).raw(kGetMember); };
}

// Arguments go on in reverse, then their count, because the player pops the count first and then
// the first argument. For (3, 4) the pushes are 4, 3, 2.
inline void pushArgs(ActionWriter& w, const std::vector<Arg>& args) {
  for (auto a = args.rbegin(); a != args.rend(); ++a) (*a)(w);
  w.pushInteger(static_cast<int>(args.size()));
}

// new flash.<package>.<name>(args...)
inline Arg make(std::string package, std::string name, std::vector<Arg> args) {
  // Captures by copy, since the Arg may run after the parameters are gone.
  return [=](ActionWriter& w) {
    pushArgs(w, args);
    w.pushString("flash").raw(kGetVariable).pushString(package).raw(kGetMember).pushString(name).raw(kNewMethod);
  };
}
inline Arg rect(double x, double y, double width, double height) {
  return make("geom", "Rectangle", {num(x), num(y), num(width), num(height)});
}
inline Arg point(double x, double y) { return make("geom", "Point", {num(x), num(y)}); }
inline Arg array(std::vector<Arg> items) {
  return [items](ActionWriter& w) { pushArgs(w, items);
    w.raw(kInitArray); };
}
// object.method(args...)
inline Arg call(std::string object, std::string method, std::vector<Arg> args) {
  return [=](ActionWriter& w) {
    pushArgs(w, args);
    w.pushString(object).raw(kGetVariable).pushString(method).raw(kCallMethod);
  };
}

// The name goes beneath the value, as SetVariable pops the value first.
inline void let(ActionWriter& w, const std::string& name, const Arg& value) {
  w.pushString(name);
  value(w);
  w.raw(kSetVariable);
}
// A method call leaves a result even when the script has no use for it; the pop removes it.
inline void run(ActionWriter& w, const Arg& value) {
  value(w);
  w.raw(kPop);
}
inline void trace(ActionWriter& w, const Arg& value) {
  value(w);
  w.raw(kTrace);
}
inline void setMember(ActionWriter& w, const Arg& object, const std::string& name, const Arg& value) {
  object(w);
  w.pushString(name);
  value(w);
  w.raw(kSetMember);
}

}  // namespace tarnwick::swf::bitmap_script
