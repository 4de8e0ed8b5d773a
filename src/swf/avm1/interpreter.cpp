/*
 * Executes a block of action bytecode against one Activation. Vm::execute sets up registers,
 * version and running state, then run decodes one action at a time and step carries it out,
 * passing operands through the shared value stack and names through the activation's scope chain.
 * A `with` or `try` block calls run again on its part of the same code, and the Exit it hands back
 * tells the outer loop where to go on or that the whole block must stop. Script exceptions travel
 * as C++ exceptions through these nested runs and calls until doTry or runTopLevel catches them.
 */
#include "swf/avm1/interpreter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

#include "swf/avm1/actions.h"
#include "swf/avm1/array_object.h"
#include "swf/avm1/case_fold.h"
#include "swf/avm1/clip_object.h"
#include "swf/avm1/globals/loading.h"
#include "swf/avm1/globals/text_field.h"
#include "swf/avm1/super_object.h"
#include "swf/avm1/text.h"
#include "swf/avm1/vm.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf::avm1 {
namespace {

// Once the stack holds this many values, push drops new ones silently, so a script that loops
// while pushing stops using more memory instead of failing.
constexpr std::size_t kMaxStack = 100000;
// Measured in bytes and applied to pushed literals and joined text. A script that doubles a
// one-byte string reaches it after 24 rounds (2^24 = 16777216), and further joins are cut to this
// length.
constexpr std::size_t kMaxString = 1 << 24;
// Counts come from script values, so they are clamped before popArgs reserves room for them. A
// count of 1e9 reserves and pops 10000 values.
constexpr std::uint32_t kMaxArguments = 10000;
// A movie is loaded whole before it plays, and the player counts frames up
// to this one (0-based) as loaded, whatever the timeline holds.
constexpr std::uint32_t kLastLoadedFrame = 16000;

// The order is fixed by the bytecode: the index operand of GetProperty and SetProperty selects the
// name here, so 0 is _x and 13 is _name. setProperty also tests some of these indices by number,
// so an entry cannot move without changing that method too.
const char* const kPropertyNames[] = {"_x",         "_y",       "_xscale",      "_yscale",   "_currentframe",
                                      "_totalframes", "_alpha", "_visible",     "_width",    "_height",
                                      "_rotation", "_target",   "_framesloaded", "_name",    "_droptarget",
                                      "_url",      "_highquality", "_focusrect", "_soundbuftime", "_quality",
                                      "_xmouse",   "_ymouse"};

// Where a run over part of the code stopped.
struct Exit {
  // Set by a return action and also when the script's clip was removed during a call. Each
  // enclosing `with` and `try` passes it up, so the whole block ends and not just the inner range.
  bool returned = false;
  // An offset into the whole of a_.code, not into the part that ran. It can lie outside that part
  // when a jump left it.
  std::size_t pc = 0;
};

class Interpreter {
 public:
  // The version is read once here, so execute has to open its VersionScope before it builds the
  // Interpreter. A function body does not count as SWF 4 code even when its version is below 5,
  // because it has a callee.
  Interpreter(Vm& vm, Activation& a)
      : vm_(vm), a_(a), version_(vm.version()), swf4_code_(version_ < 5 && a.callee == nullptr) {}
  Exit run(std::size_t start, std::size_t end);

 private:
  // Stack.
  void push(Value v) {
    if (vm_.stack.size() < kMaxStack) vm_.stack.push_back(std::move(v));
  }
  Value pop() {
    // Values below stack_base belong to the caller. A block that pops more than it pushed gets
    // undefined and leaves the caller's operands alone.
    if (vm_.stack.size() <= a_.stack_base) return Undefined{};
    Value v = std::move(vm_.stack.back());
    vm_.stack.pop_back();
    return v;
  }
  double popNumber() { return vm_.toNumber(pop()); }
  std::string popString() { return text(pop()); }
  // Frame code of a SWF 4 movie prints booleans as 1 and 0.
  std::string text(const Value& v) {
    if (swf4_code_ && std::holds_alternative<bool>(v)) return std::get<bool>(v) ? "1" : "0";
    return vm_.toString(v);
  }
  // NaN and negative counts become 0 and fractions are cut off, so 2.7 pops two values.
  std::uint32_t popCount() {
    const double n = popNumber();
    return std::isnan(n) || n < 0 ? 0 : static_cast<std::uint32_t>(std::min<double>(n, kMaxArguments));
  }
  // The value on top of the stack becomes the first argument. With c, b, a and then the count 3
  // pushed, the result is a, b, c. If the stack runs out early the remaining arguments are
  // undefined.
  std::vector<Value> popArgs() {
    const std::uint32_t n = popCount();
    std::vector<Value> args;
    args.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) args.push_back(pop());
    return args;
  }
  void pushBool(bool b) { push(b); }
  // A register past a function's own ones is the one of the code that
  // called in from outside functions.
  Value* reg(std::size_t r) {
    // The function's own registers win. If a function has two registers and asks for register 3,
    // it gets register 3 of the outer code when that exists. Null means no such register: a store
    // is then dropped and a read gives undefined.
    if (r < a_.registers.size()) return &a_.registers[r];
    std::vector<Value>* outer = vm_.top_registers;
    if (a_.callee && outer && r < outer->size()) return &(*outer)[r];
    return nullptr;
  }
  static std::string limit(std::string s) {
    if (s.size() > kMaxString) s.resize(kMaxString);
    return s;
  }

  Exit step(const Action& action, std::size_t& pc);
  // False when the data is damaged, which ends the block.
  bool pushData(DataReader in);
  Value getVariable(const std::string& name);
  // Whether a script's name is the keyword `word` (any case before SWF 7).
  bool named(const std::string& name, std::string_view word) const {
    // Before SWF 7 the name is folded but `word` is not, so callers must pass `word` in its folded
    // form, as they do with "this" and "_global".
    return name.size() == word.size() && (version_ >= 7 ? name == word : foldName(name) == word);
  }
  void setVariable(const std::string& name, const Value& value, bool own_only = false);
  void defineLocal(std::string name, const Value& value);
  // Where `var name` lands: the call's locals or, outside functions, the
  // target clip or the object a path names (`name` becomes the last part).
  Object* declarationScope(std::string& name);
  // With `to_clip` the last part too names a child clip first.
  Value resolvePath(const std::string& path, bool& found, bool to_clip = false);
  // Follows a path from `start` (null: from the target clip or the root).
  Value walkPath(const std::string& path, Object* start, bool& found, bool to_clip);
  Object* targetObject() { return vm_.clipObject(a_.target); }
  void setTarget(std::shared_ptr<Timeline> clip, bool reset);
  // A frame script whose clip was taken off the stage runs on: its variables are the main
  // timeline's and its timeline actions and targets reach nothing. False: the script stops.
  bool leaveStage();
  void defineFunction(DataReader in, bool version2, std::size_t body_at, std::size_t& pc);
  Exit doTry(DataReader in, std::size_t after, std::size_t end);
  void gotoFrame2(const Value& frame, bool play, std::uint32_t bias);
  void callFrame(const Value& frame);
  Value getProperty(const Value& target, int index);
  void setProperty(const Value& target, int index, const Value& value);
  // False when there was no object to call a method of.
  bool callMethodOnStack();
  bool newMethod();
  // A script whose clip went away during a call it made stops after that
  // call; one whose clip a timeline action took off runs on.
  bool callerRemoved() const;
  Value add2(const Value& a, const Value& b);
  Value less(const Value& a, const Value& b);
  Value random(double max);
  void skip(std::size_t& pc, std::size_t end, int count);

  Vm& vm_;
  // Held by reference because the steps change it in place: the scope, target, constants and
  // return value set by one action are what the next one sees, nested runs included.
  Activation& a_;
  int version_;
  bool swf4_code_;
  // Set once by leaveStage. From then on run no longer tests whether the base clip is gone, and
  // setTarget turns whatever target it is given into the base clip.
  bool left_stage_ = false;
};

// Start and end bound the range, but pc stays an offset into the full code, so nested runs and
// their callers agree on positions. An end marker, an undecodable action or an action reaching
// past `end` finishes this range as if it had run to its end.
Exit Interpreter::run(std::size_t start, std::size_t end) {
  std::size_t pc = start;
  Action action;
  // Both bounds matter for nested ranges. If a `with` body covers 40 to 60 and jumps back to 10,
  // the inner run stops with pc 10 and the outer one continues from there.
  while (pc >= start && pc < end) {
    if (!decodeAction(a_.code, pc, action) || action.code == kEnd) return {false, end};
    if (action.next > end) return {false, end};
    vm_.spend();
    // leaveStage stands last because it changes the activation. It runs once at most, and just for
    // frame code whose clip is gone and is not in its unload handling. Function bodies skip the
    // test and carry on.
    if (a_.base && a_.base->removed() && !a_.callee && !a_.unloading && !left_stage_ && !leaveStage()) {
      return {false, end};
    }
    // Moved on before the action runs, because jump offsets count from the following action. A
    // 5-byte jump at 10 with offset -5 goes to 15 - 5 = 10, back to itself.
    pc = action.next;
    const Exit exit = step(action, pc);
    // An exception left here during the action is raised after the action has finished. It is
    // copied and cleared before the throw, otherwise the next action would raise it a second time.
    // Nested runs check too, so an enclosing `try` can catch it.
    if (vm_.deferred_throw) {
      const Value thrown = *vm_.deferred_throw;
      vm_.deferred_throw.reset();
      throw ScriptThrow{thrown};
    }
    if (exit.returned) return exit;
  }
  return {false, pc};
}

Exit Interpreter::step(const Action& action, std::size_t& pc) {
  TimelineEngine& engine = vm_.engine();
  // Worked out anew for each action, since an earlier action may have removed the target. While it
  // is null the timeline actions below do nothing.
  Timeline* target = a_.target && !a_.target->removed() ? a_.target.get() : nullptr;
  switch (action.code) {
    case kNextFrame:
      if (target) engine.gotoFrame(*target, target->currentFrame() + 1), engine.setPlaying(*target, false);
      break;
    case kPrevFrame:
      // On the first frame there is nowhere to go back to, but the clip is still stopped.
      if (target && target->currentFrame() > 0) engine.gotoFrame(*target, target->currentFrame() - 1);
      if (target) engine.setPlaying(*target, false);
      break;
    case kPlay:
      if (target) engine.setPlaying(*target, true);
      break;
    case kStop:
      if (target) engine.setPlaying(*target, false);
      break;
    case kToggleQuality:
    case kStopSounds:
      break;
    case kAdd: {
      // Both operands leave the stack before either is converted, because converting an object can
      // run its script code. The left one converts first here, and a script can observe that
      // order.
      const Value bv = pop(), xv = pop();
      const double x = vm_.toNumber(xv), b = vm_.toNumber(bv);
      push(x + b);
      break;
    }
    case kSubtract: {
      // Subtract and Divide convert their right operand first.
      const double b = popNumber(), x = popNumber();
      push(x - b);
      break;
    }
    case kMultiply: {
      const Value bv = pop(), xv = pop();
      const double x = vm_.toNumber(xv), b = vm_.toNumber(bv);
      push(x * b);
      break;
    }
    case kDivide: {
      const double b = popNumber(), x = popNumber();
      // In SWF 4 frame code a zero divisor yields this text. Elsewhere the floating-point rules
      // apply: 1 / 0 is infinity and 0 / 0 is NaN.
      if (b == 0 && swf4_code_) {
        push(std::string("#ERROR#"));
      } else {
        push(x / b);
      }
      break;
    }
    case kEquals: {
      // Equality converts its right operand first.
      const double b = popNumber(), x = popNumber();
      pushBool(x == b);
      break;
    }
    case kLess: {
      const Value bv = pop(), xv = pop();
      const double x = vm_.toNumber(xv), b = vm_.toNumber(bv);
      pushBool(x < b);
      break;
    }
    case kAnd: {
      // Both values are popped before the test. Writing the pops inside the && below would leave
      // the second operand on the stack whenever the first decided the result.
      const bool b = vm_.toBoolean(pop()), x = vm_.toBoolean(pop());
      pushBool(x && b);
      break;
    }
    case kOr: {
      const bool b = vm_.toBoolean(pop()), x = vm_.toBoolean(pop());
      pushBool(x || b);
      break;
    }
    case kNot:
      pushBool(!vm_.toBoolean(pop()));
      break;
    case kStringEquals: {
      const std::string b = popString(), x = popString();
      pushBool(x == b);
      break;
    }
    case kStringLength:
    case kMbStringLength:
      push(static_cast<double>(utf8Length(popString())));
      break;
    case kStringAdd: {
      const std::string b = popString(), x = popString();
      push(limit(joinText(x, b)));
      break;
    }
    case kStringExtract:
    case kMbStringExtract: {
      const double count = popNumber(), index = popNumber();
      const std::string s = popString();
      // The script's index starts at 1, so index 2 and count 3 on "abcdef" give "bcd". The
      // subtraction is done in double, where the lowest 32-bit integer minus one does not
      // overflow.
      push(utf8Substring(s, static_cast<double>(toInt32(index)) - 1, toInt32(count)));
      break;
    }
    case kStringLess: {
      const std::string b = popString(), x = popString();
      pushBool(textLess(x, b));
      break;
    }
    case kStringGreater: {
      const std::string b = popString(), x = popString();
      pushBool(textLess(b, x));
      break;
    }
    case kPop:
      pop();
      break;
    case kToInteger: {
      const double d = popNumber();
      // NaN becomes 0 and the fraction is dropped towards zero, so -2.7 gives -2. There is no
      // wrapping to 32 bits: 3e9 stays 3e9.
      push(std::isnan(d) ? 0.0 : std::trunc(d));
      break;
    }
    case kGetVariable:
      push(getVariable(popString()));
      break;
    case kSetVariable: {
      Value v = pop();
      setVariable(popString(), v);
      break;
    }
    case kSetTarget2: {
      const Value t = pop();
      // From SWF 7 undefined names no clip; before, it is the script's own.
      if ((isUndefined(t) && version_ < 7) ||
          (std::holds_alternative<std::string>(t) && std::get<std::string>(t).empty())) {
        setTarget(a_.base, true);
      } else if (auto* c = dynamic_cast<ClipObject*>(asObject(t))) {
        // A clip is found again by its path: the first of its name there.
        auto clip = c->timeline(vm_);
        setTarget(clip ? engine.resolveTarget(engine.rootTimeline(), engine.targetPath(*clip, false)) : nullptr, false);
      } else {
        // A value that names no clip passes null on, and setTarget then marks the target as lost.
        setTarget(vm_.clipOf(t, a_.target ? a_.target : a_.base), false);
      }
      break;
    }
    case kGetProperty: {
      const int index = static_cast<int>(popNumber());
      const Value t = pop();
      push(getProperty(t, index));
      break;
    }
    case kSetProperty: {
      Value v = pop();
      const int index = static_cast<int>(popNumber());
      setProperty(pop(), index, v);
      break;
    }
    case kCloneSprite: {
      // The depth counts from the bottom of the list, not from the first script depth.
      const std::int32_t depth = toInt32(popNumber());
      const std::string name = popString();
      const Value source_value = pop();
      if (Object* o = asObject(source_value); o && o->kind() == ObjectKind::TextField) {
        // Text fields take the depth as the script gave it, while duplicateClip below expects it
        // with the depth offset already subtracted.
        if (depth >= 0) duplicateTextFieldObject(vm_, o, name, depth);
        break;
      }
      const auto source = vm_.clipOf(source_value, a_.target ? a_.target : a_.base);
      if (source && depth >= 0) engine.duplicateClip(source, name, depth - TimelineEngine::kDepthOffset);
      break;
    }
    case kRemoveSprite: {
      const Value removed = pop();
      if (Object* o = asObject(removed); o && o->kind() == ObjectKind::TextField) {
        removeTextFieldObject(vm_, o, true);
      } else if (const auto clip = vm_.clipOf(removed, a_.target ? a_.target : a_.base)) {
        engine.removeScriptedClip(clip);
      }
      break;
    }
    case kTrace: {
      const Value v = pop();
      // Without a sink the value is popped but not converted, so an object's toString does not
      // run.
      if (vm_.trace_sink) {
        std::string line = isUndefined(v) ? std::string("undefined") : text(v);
        std::replace(line.begin(), line.end(), '\r', '\n');
        vm_.trace_sink(wellFormed(line));
      }
      break;
    }
    case kStartDrag: {
      // Nothing is dragged, but the operands convert as the player's do.
      // Only an integer 1 turns the lock or the constraint on.
      vm_.toString(pop());
      popNumber();  // lock to the centre
      // The four edges of the constraint are on the stack just when this flag is 1. Popping them
      // in other cases, or not popping them in this one, would shift the operands of the actions
      // that follow.
      if (toInt32(popNumber()) == 1) {
        for (int i = 0; i < 4; ++i) popNumber();
      }
      break;
    }
    case kEndDrag:
      break;
    case kThrow:
      throw ScriptThrow{pop()};
    case kCastOp: {
      Value o = pop();
      Value ctor = pop();
      vm_.toObject(o);  // a primitive is converted, and never passes
      push(vm_.instanceOfAction(o, ctor) ? o : Value(Null{}));
      break;
    }
    case kImplementsOp: {
      Object* ctor = asObject(pop());
      std::vector<Value> interfaces = popArgs();
      // The interfaces are popped before this test so that the stack stays balanced when the
      // constructor is no object.
      if (!ctor) break;
      Object* proto = asObject(vm_.get(ctor, "prototype"));
      if (proto) proto->put("__interfaces__", vm_.newArray(std::move(interfaces)), kDontEnum);
      break;
    }
    case kFsCommand2: {
      std::vector<Value> args = popArgs();
      vm_.log("fscommand ignored");
      break;
    }
    case kRandomNumber:
      push(random(popNumber()));
      break;
    case kCharToAscii:
    case kMbCharToAscii: {
      const std::string s = popString();
      push(s.empty() ? 0.0 : static_cast<double>(utf8CodeAt(s, 0)));
      break;
    }
    case kAsciiToChar:
    case kMbAsciiToChar: {
      // Codes wrap at 16 bits: 65601 & 0xFFFF is 65, which gives "A". Code 0 gives empty text, not
      // a string holding a zero character.
      const std::uint32_t code = toUint32(popNumber()) & 0xFFFF;
      push(code == 0 ? std::string() : utf8FromCode(code));
      break;
    }
    case kGetTime:
      push(std::floor(vm_.now()));
      break;
    case kDelete: {
      const std::string name = popString();
      Object* o = asObject(pop());
      pushBool(o && vm_.remove(o, name));
      break;
    }
    case kDelete2: {
      const std::string name = popString();
      bool removed = false;
      const std::size_t split = name.find_last_of(":.");
      if (split != std::string::npos && split > 0) {
        // A path deletes its last member from the object the rest names;
        // the player warns when the rest names a primitive.
        std::string where = name.substr(0, split);
        if (where.find('/') == std::string::npos) std::replace(where.begin(), where.end(), ':', '.');
        bool found = false;
        const Value holder = resolvePath(where, found);
        Object* o = asObject(holder);
        if (!o && !isNullish(holder) && vm_.trace_sink) {
          vm_.trace_sink("Parameters of primitive types are no longer coerced into the required type - Object.");
        }
        pushBool(o && vm_.remove(o, name.substr(split + 1)));
        break;
      }
      // The search ends at the innermost scope that has the name, even if the removal fails there.
      // The result is then false and a variable of the same name further out is left alone.
      for (Scope* s = a_.scope.get(); s; s = s->parent.get()) {
        if (vm_.has(s->object, name)) {
          removed = vm_.remove(s->object, name);
          break;
        }
      }
      pushBool(removed);
      break;
    }
    case kDefineLocal: {
      Value v = pop();
      defineLocal(popString(), v);
      break;
    }
    case kDefineLocal2: {
      std::string name = popString();
      Object* locals = declarationScope(name);
      // A bare `var x` keeps a value the name already has, inherited ones included. The name may
      // have been a path, which declarationScope has by now reduced to its last part.
      if (locals && !vm_.has(locals, name)) locals->put(name, Undefined{});
      break;
    }
    case kCallFunction: {
      const std::string name = popString();
      std::vector<Value> args = popArgs();
      // A function found on a `with` object or among a call's locals runs
      // with that object as `this`.
      Object* self = targetObject();
      for (Scope* s = a_.scope.get(); s; s = s->parent.get()) {
        if (vm_.has(s->object, name)) {
          if (s->kind == Scope::Kind::With || s->kind == Scope::Kind::Local) self = s->object;
          break;
        }
      }
      // A function named by a path runs on the object the path leads to.
      const std::size_t split = name.find_last_of(":.");
      if (split != std::string::npos && split > 0 && name != "..") {
        bool found = false;
        if (Object* holder = asObject(resolvePath(name.substr(0, split), found, true))) self = holder;
      }
      const Value fn = getVariable(name);
      if (auto* super = dynamic_cast<SuperObject*>(asObject(fn))) {
        push(super->invoke(vm_, "", std::move(args)));  // super() compiled as a call by name
        break;
      }
      push(vm_.call(fn, self, std::move(args)));
      // The result is pushed before this test. Reporting a return makes the enclosing `with` and
      // `try` runs stop as well.
      if (callerRemoved()) return {true, pc};
      break;
    }
    case kReturn:
      a_.return_value = pop();
      return {true, pc};
    case kModulo: {
      const Value bv = pop(), xv = pop();
      const double x = vm_.toNumber(xv), b = vm_.toNumber(bv);
      // The result takes the sign of the left operand, so -7 modulo 3 is -1. A zero divisor gives
      // NaN.
      push(std::fmod(x, b));
      break;
    }
    case kNewObject: {
      const std::string name = popString();
      std::vector<Value> args = popArgs();
      push(vm_.construct(getVariable(name), std::move(args)));
      if (callerRemoved()) return {true, pc};
      break;
    }
    case kInitArray: {
      // A count past what a 32-bit signed integer holds makes no array.
      const double n = popNumber();
      // Written as a negated range so that NaN fails it too. The elements are not popped in this
      // case.
      if (!(n >= 0 && n <= 2147483647.0)) {
        push(Undefined{});
        break;
      }
      // popArgs expects the count on top of the stack, so the one just checked is put back.
      // popArgs then clamps it like any other argument count.
      push(n);
      push(vm_.newArray(popArgs()));
      break;
    }
    case kInitObject: {
      const std::uint32_t n = popCount();
      Object* o = vm_.newObject();
      // Each pair has its value on top and its name below. Pairs are taken from the top down, so
      // when a name occurs twice the pair pushed first is set last and its value remains.
      for (std::uint32_t i = 0; i < n; ++i) {
        Value v = pop();
        vm_.set(o, popString(), v);
      }
      push(o);
      break;
    }
    case kTypeOf:
      push(vm_.typeOf(pop()));
      break;
    case kTargetPath: {
      const Value v = pop();
      Object* o = asObject(v);
      if (o && o->kind() == ObjectKind::Clip) {
        push(vm_.toString(v));
      } else if (o && o->kind() == ObjectKind::TextField) {
        push(textFieldPath(vm_, o));
      } else {
        push(Undefined{});
      }
      break;
    }
    case kEnumerate:
    case kEnumerate2: {
      Value v = pop();
      Object* o = nullptr;
      if (action.code == kEnumerate) {
        o = asObject(getVariable(vm_.toString(v)));
      } else {
        o = asObject(v);
      }
      // Marks the end of the names for the loop that pops them. It is pushed even when there is no
      // object, so that such a loop ends at once.
      push(Undefined{});
      if (!o) break;
      const std::vector<std::string> names = vm_.enumerate(o);
      // Pushed backwards so that the first name is on top: names a and b leave undefined, b, a.
      for (auto it = names.rbegin(); it != names.rend(); ++it) push(*it);
      break;
    }
    case kAdd2: {
      const Value b = pop(), x = pop();
      push(add2(x, b));
      break;
    }
    case kLess2: {
      const Value b = pop(), x = pop();
      push(less(x, b));
      break;
    }
    case kGreater: {
      const Value b = pop(), x = pop();
      push(less(b, x));
      break;
    }
    case kEquals2: {
      const Value b = pop(), x = pop();
      // Up to SWF 5 two primitives of different types are compared as numbers, so "1" equals true
      // because both become 1. Objects, null and undefined go on to looseEquals.
      if (version_ <= 5) {
        const bool xo = asObject(x) != nullptr, bo = asObject(b) != nullptr;
        if (!xo && !bo && x.index() != b.index() && !isNullish(x) && !isNullish(b)) {
          push(vm_.toNumber(x) == vm_.toNumber(b));
          break;
        }
      }
      push(vm_.looseEquals(x, b));
      break;
    }
    case kStrictEquals: {
      const Value b = pop(), x = pop();
      push(vm_.strictEquals(x, b));
      break;
    }
    case kToNumber:
      push(popNumber());
      break;
    case kToString:
      push(popString());
      break;
    case kPushDuplicate: {
      Value v = pop();
      push(v);
      push(v);
      break;
    }
    case kStackSwap: {
      Value b = pop(), x = pop();
      push(b);
      push(x);
      break;
    }
    case kGetMember: {
      const Value name = pop();
      const Value o = pop();
      push(vm_.getOf(o, vm_.toString(name)));
      break;
    }
    case kSetMember: {
      Value v = pop();
      const std::string name = popString();
      // A write to something that is no object is dropped, but the name has already been converted
      // by then, with any script code that runs.
      if (Object* o = asObject(pop())) vm_.set(o, name, v);
      break;
    }
    case kIncrement:
      push(popNumber() + 1);
      break;
    case kDecrement:
      push(popNumber() - 1);
      break;
    case kCallMethod:
      // When there was no object to call, no script ran that could have removed the clip, so the
      // check is left out and the block continues.
      if (callMethodOnStack() && callerRemoved()) return {true, pc};
      break;
    case kNewMethod:
      if (newMethod() && callerRemoved()) return {true, pc};
      break;
    case kInstanceOf: {
      const Value ctor = pop();
      const Value o = pop();
      push(vm_.instanceOfAction(o, ctor));
      break;
    }
    case kBitAnd: {
      const Value bv = pop(), xv = pop();
      const std::int32_t x = toInt32(vm_.toNumber(xv)), b = toInt32(vm_.toNumber(bv));
      push(static_cast<double>(x & b));
      break;
    }
    case kBitOr: {
      const Value bv = pop(), xv = pop();
      const std::int32_t x = toInt32(vm_.toNumber(xv)), b = toInt32(vm_.toNumber(bv));
      push(static_cast<double>(x | b));
      break;
    }
    case kBitXor: {
      const Value bv = pop(), xv = pop();
      const std::int32_t x = toInt32(vm_.toNumber(xv)), b = toInt32(vm_.toNumber(bv));
      push(static_cast<double>(x ^ b));
      break;
    }
    case kBitLShift: {
      // The count uses its low five bits, so a shift by 33 is a shift by 1. The left operand is
      // shifted as unsigned and converted back, which lets bits move into the sign: 1 shifted by
      // 31 gives -2147483648.
      const std::uint32_t b = toUint32(popNumber()) & 31;
      const std::int32_t x = toInt32(popNumber());
      push(static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << b)));
      break;
    }
    case kBitRShift: {
      const std::uint32_t b = toUint32(popNumber()) & 31;
      const std::int32_t x = toInt32(popNumber());
      // The left operand is signed, so the sign is kept: -8 shifted by 1 gives -4. The unsigned
      // shift below turns -1 shifted by 0 into 4294967295.
      push(static_cast<double>(x >> b));
      break;
    }
    case kBitURShift: {
      const std::uint32_t b = toUint32(popNumber()) & 31;
      const std::uint32_t x = toUint32(popNumber());
      push(static_cast<double>(x >> b));
      break;
    }
    case kExtends: {
      Object* super_ctor = asObject(pop());
      Object* sub = asObject(pop());
      if (!super_ctor || !sub) break;
      // The new prototype inherits from the superclass's one and replaces whatever prototype the
      // subclass had. Methods put on the old prototype before this action are no longer reached
      // through the subclass.
      Object* proto = vm_.make(asObject(vm_.get(super_ctor, "prototype")));
      proto->put("__constructor__", super_ctor, kDontEnum);
      if (version_ < 7) proto->put("constructor", super_ctor, kDontEnum);
      vm_.set(sub, "prototype", proto);
      break;
    }
    case kGotoFrame: {
      DataReader in(action.data);
      const std::uint16_t frame = in.u16();
      // The frame in the bytecode counts from 0 and is passed on as it is, unlike the frame
      // numbers of GotoFrame2, which count from 1.
      if (target) engine.gotoFrame(*target, frame);
      break;
    }
    case kGetUrl: {
      DataReader in(action.data);
      const std::string url = in.string();
      const std::string window = in.string();
      getUrl(vm_, a_.target ? a_.target : a_.base, url, window, 0);
      break;
    }
    case kStoreRegister: {
      DataReader in(action.data);
      const std::uint8_t r = in.u8();
      Value v = pop();
      // The value is copied into the register and then pushed back, so storing leaves the stack as
      // it was. A register that does not exist swallows the store.
      if (Value* slot = reg(r)) *slot = v;
      push(std::move(v));
      break;
    }
    case kConstantPool: {
      DataReader in(action.data);
      // A new vector is built instead of changing the current one, because functions defined
      // earlier share that pool and still index into it.
      auto pool = std::make_shared<std::vector<std::string>>();
      for (std::uint16_t n = in.u16(); n > 0 && in.ok(); --n) pool->push_back(in.string());
      if (!in.ok()) {
        // The end of the whole code lies at or past the end of any nested range, so this stops the
        // enclosing runs as well as this one.
        pc = a_.code.size();  // a damaged pool ends the block
        break;
      }
      a_.constants = std::move(pool);
      break;
    }
    case kWaitForFrame: {
      DataReader in(action.data);
      const std::uint16_t frame = in.u16();
      const std::uint8_t count = in.u8();
      if (!target || frame > kLastLoadedFrame) skip(pc, a_.code.size(), count);
      break;
    }
    case kWaitForFrame2: {
      DataReader in(action.data);
      const std::uint8_t count = in.u8();
      std::shared_ptr<Timeline> clip;
      std::uint32_t index = 0;
      if (!frameOf(vm_, pop(), a_.target, clip, index) || !clip || index > kLastLoadedFrame) {
        skip(pc, a_.code.size(), count);
      }
      break;
    }
    case kSetTarget: {
      DataReader in(action.data);
      const std::string path = in.string();
      if (path.empty()) {
        setTarget(a_.base, true);
      } else {
        setTarget(a_.base ? engine.resolveTarget(a_.target ? a_.target : a_.base, path) : nullptr, false);
      }
      break;
    }
    case kGotoLabel: {
      DataReader in(action.data);
      const std::string label = in.string();
      std::uint32_t frame = 0;
      if (target && engine.findLabel(*target, label, frame)) engine.gotoFrame(*target, frame);
      break;
    }
    case kDefineFunction2:
    case kDefineFunction:
      // pc is passed twice: by value as the start of the body, and by reference so that
      // defineFunction can move it past the body.
      defineFunction(DataReader(action.data), action.code == kDefineFunction2, pc, pc);
      break;
    case kTry: {
      const Exit exit = doTry(DataReader(action.data), pc, a_.code.size());
      if (exit.returned) return exit;
      pc = exit.pc;
      break;
    }
    case kWith: {
      DataReader in(action.data);
      const std::uint16_t size = in.u16();
      Object* o = vm_.toObject(pop());
      const std::size_t body = pc;
      const std::size_t end = std::min(a_.code.size(), body + size);
      // Set before the object is tested, so a value that gives no object skips the body.
      pc = end;
      if (!o) break;
      auto saved = a_.scope;
      a_.scope = std::make_shared<Scope>(Scope{saved, o, Scope::Kind::With});
      Exit exit;
      try {
        exit = run(body, end);
      } catch (...) {
        a_.scope = saved;
        throw;
      }
      a_.scope = saved;
      if (exit.returned) return exit;
      pc = exit.pc;
      break;
    }
    case kPush:
      if (!pushData(DataReader(action.data))) pc = a_.code.size();
      break;
    case kJump: {
      DataReader in(action.data);
      // Computed in signed 64 bits so that a jump to before the code shows up as negative. It then
      // ends the block, as a jump past the end does.
      const std::int64_t to = static_cast<std::int64_t>(pc) + in.s16();
      pc = to < 0 ? a_.code.size() : static_cast<std::size_t>(to);
      break;
    }
    case kIf: {
      DataReader in(action.data);
      const std::int16_t offset = in.s16();
      if (vm_.toBoolean(pop())) {
        const std::int64_t to = static_cast<std::int64_t>(pc) + offset;
        pc = to < 0 ? a_.code.size() : static_cast<std::size_t>(to);
      }
      break;
    }
    case kGetUrl2: {
      const std::uint8_t flags = DataReader(action.data).u8();
      const std::string window = popString();
      const std::string url = popString();
      getUrl(vm_, a_.target ? a_.target : a_.base, url, window, flags);
      break;
    }
    case kCall:
      callFrame(pop());
      break;
    case kGotoFrame2: {
      DataReader in(action.data);
      const std::uint8_t flags = in.u8();
      const std::uint16_t bias = (flags & 0x02) ? in.u16() : 0;
      gotoFrame2(pop(), flags & 0x01, bias);
      break;
    }
    // Unknown actions are passed over. pc already points behind them and the stack is untouched.
    default:
      break;
  }
  return {false, pc};
}

// Counts actions, not bytes, since actions differ in length. It stops early at one that cannot be
// decoded or that reaches past `end`, leaving pc at the last position that was good.
void Interpreter::skip(std::size_t& pc, std::size_t end, int count) {
  Action action;
  for (int i = 0; i < count && decodeAction(a_.code, pc, action) && action.next <= end; ++i) pc = action.next;
}

// One push action can carry several values, each led by a type byte, and they are pushed in order.
// Reading is checked after each value, and the caller ends the block when this returns false.
bool Interpreter::pushData(DataReader in) {
  while (!in.atEnd()) {
    const std::uint8_t type = in.u8();
    switch (type) {
      case 0: push(limit(in.string())); break;
      case 1: push(static_cast<double>(in.f32())); break;
      case 2: push(Null{}); break;
      case 3: push(Undefined{}); break;
      case 4: {
        const std::uint8_t r = in.u8();
        const Value* slot = reg(r);
        push(slot ? *slot : Value(Undefined{}));
        break;
      }
      case 5: push(in.u8() != 0); break;
      case 6: push(in.f64()); break;
      // Read as unsigned and turned signed, so the bytes FF FF FF FF push -1.
      case 7: push(static_cast<double>(static_cast<std::int32_t>(in.u32()))); break;
      case 8:
      case 9: {
        const std::size_t i = type == 8 ? in.u8() : in.u16();
        // Indexes the pool in force at this moment. An index past its end pushes undefined and
        // does not count as damage.
        push(i < a_.constants->size() ? Value((*a_.constants)[i]) : Value(Undefined{}));
        break;
      }
      default: return false;
    }
    if (!in.ok()) return false;
  }
  return true;
}

Value Interpreter::resolvePath(const std::string& path, bool& found, bool to_clip) {
  found = false;
  if (path.starts_with("/") || path.starts_with("..")) return walkPath(path, nullptr, found, to_clip);
  // A dot path starts at the first scope that has its whole length.
  for (Scope* s = a_.scope.get(); s; s = s->parent.get()) {
    // A scope that has the first part but not the rest is passed over. If a local `a` has no `b`
    // but the clip's `a` does, "a.b" reads the clip's one.
    const Value v = walkPath(path, s->object, found, to_clip);
    if (found) return v;
  }
  return walkPath(path, nullptr, found, to_clip);
}

// Goes through the path part by part, with `current` as the object reached so far. `found`
// separates a member whose value is undefined from a path that breaks off, which resolvePath needs
// to know before it tries the next scope.
Value Interpreter::walkPath(const std::string& path, Object* start, bool& found, bool to_clip) {
  found = false;
  // An empty name between slashes names nothing.
  if (path.find("//") != std::string::npos) return Undefined{};
  TimelineEngine& engine = vm_.engine();
  std::size_t at = 0;
  Value current;
  if (path.starts_with("/")) {
    current = vm_.clipObject(engine.rootOf(*(a_.target ? a_.target : a_.base)));
    at = 1;
  } else {
    current = targetObject();
  }
  bool first = true;
  // After a slash, dots belong to names.
  bool slashes = path.starts_with("/");
  // A part before the last names a child clip before a property.
  auto childOf = [&](Object* o, const std::string& part, std::size_t end) -> Object* {
    auto* c = to_clip || end < path.size() ? dynamic_cast<ClipObject*>(o) : nullptr;
    auto t = c ? c->timeline(vm_) : nullptr;
    auto child = t ? engine.childNamed(*t, part, version_ >= 7) : nullptr;
    // A name that belongs to a plain child, or to one scripts have no object for, leads to the
    // clip containing it, so the path continues from that clip.
    if ((!child && t && engine.hasPlainChildNamed(*t, part, version_ >= 7)) || (child && isScriptless(vm_, *child))) {
      child = t;
    }
    return child ? vm_.clipObject(child) : nullptr;
  };
  // The bound includes path.size() so that a trailing separator gives one last empty part, which
  // ends the walk with success. That is how "/" alone yields the root.
  while (at <= path.size()) {
    std::size_t end = path.find_first_of(slashes ? "/:" : "./:", at);
    // Takes both dots as one part. Otherwise a dot path would split at the first of them and see
    // an empty name.
    if (path.compare(at, 2, "..") == 0) end = at + 2;
    if (end == std::string::npos) end = path.size();
    if (end < path.size() && path[end] == '/') slashes = true;
    const std::string part = path.substr(at, end - at);
    at = end + 1;
    if (part.empty()) {
      if (end >= path.size()) break;
      continue;
    }
    Object* o = asObject(current);
    if (part == "..") {
      auto* c = dynamic_cast<ClipObject*>(o);
      auto t = c ? c->timeline(vm_) : nullptr;
      auto parent = t ? scriptParentOf(vm_, *t) : nullptr;
      // Going up from something that has no parent leaves `found` false.
      if (!parent) return Undefined{};
      current = vm_.clipObject(parent);
    } else if (first && named(part, "this")) {
      current = a_.self ? Value(a_.self) : Value(targetObject());
    } else if (first && named(part, "_global")) {
      current = vm_.global;
    } else {
      // `start` stands in for the current object just for the first part. Later parts look in what
      // the walk has reached.
      Object* from = first && start ? start : o;
      if (Object* child = childOf(from, part, end)) {
        current = child;
      } else {
        // Tested before reading because a missing member and one holding undefined read the same.
        if (!from || !vm_.has(from, part)) return Undefined{};
        current = vm_.get(from, part);
      }
    }
    first = false;
    if (end >= path.size()) break;
  }
  found = true;
  return current;
}

Value Interpreter::getVariable(const std::string& name) {
  // SWF 4 frame code knows no globals: `this`, `_global`, NaN and the like
  // are plain variables there.
  if (swf4_code_ && name.find_first_of(":/.") == std::string::npos) {
    Object* target = targetObject();
    // Looks at the clip's own variables alone. A name found through its prototype reads as
    // undefined here.
    return target && vm_.hasOwn(target, name) ? vm_.get(target, name) : Value(Undefined{});
  }
  if (named(name, "this")) return a_.self ? Value(a_.self) : Value(targetObject());
  const std::size_t colon = name.rfind(':');
  const bool path = colon != std::string::npos || name.find('/') != std::string::npos ||
                    (name.find('.') != std::string::npos && name != "." && name != "..");
  if (path) {
    bool found = false;
    // "a:b.c" and "a/b.c" name c of what the rest names; the dots of ".." are no separators.
    // A path of dots alone starts at the first scope that has its whole length.
    std::size_t split = colon != std::string::npos || name.find('/') != std::string::npos
                            ? name.find_last_of(":.")
                            : std::string::npos;
    // Steps left past dots that have a dot beside them. In "../x" the search finds the second dot,
    // then the first, and ends with no split, so the whole path is resolved. In "../x.y" it stops
    // at once at the last dot: "../x" is resolved and y is read from it.
    while (split != std::string::npos && name[split] == '.' &&
           ((split > 0 && name[split - 1] == '.') || (split + 1 < name.size() && name[split + 1] == '.'))) {
      split = split == 0 ? std::string::npos : name.find_last_of(":.", split - 1);
    }
    if (split != std::string::npos) {
      const std::string where = name.substr(0, split);
      // With nothing before the separator, as in ":x", the member is read from the target clip.
      Object* o = where.empty() ? targetObject() : asObject(resolvePath(where, found, true));
      return o ? vm_.get(o, name.substr(split + 1)) : Value(Undefined{});
    }
    return resolvePath(name, found);
  }
  for (Scope* s = a_.scope.get(); s; s = s->parent.get()) {
    if (vm_.has(s->object, name)) return vm_.get(s->object, name);
  }
  // A variable a script named _global hides the globals.
  if (named(name, "_global")) return vm_.global;
  return Undefined{};
}

void Interpreter::setVariable(const std::string& name, const Value& value, bool own_only) {
  if (swf4_code_ && name.find_first_of(":/.") == std::string::npos) {
    // Uses put, not set, so the value is stored directly without running accessors or watchers.
    if (Object* target = targetObject()) target->put(name, value);
    return;
  }
  const std::size_t colon = name.rfind(':');
  const std::size_t dot = name.rfind('.');
  if (colon != std::string::npos || (dot != std::string::npos && dot > 0)) {
    // The last colon takes precedence over any dot: "a:b.c" writes the member "b.c" of a, and
    // "a.b" without a colon writes b of a. If the first part names no object the write is dropped.
    const std::size_t split = colon != std::string::npos ? colon : dot;
    bool found = false;
    const std::string where = name.substr(0, split);
    Object* o = where.empty() ? targetObject() : asObject(resolvePath(where, found, true));
    if (o) vm_.set(o, name.substr(split + 1), value);
    return;
  }
  for (Scope* s = a_.scope.get(); s; s = s->parent.get()) {
    const bool holds = own_only ? vm_.hasOwn(s->object, name) : vm_.has(s->object, name);
    // Going outwards, the first `with` object or locals that hold the name take the write, and a
    // clip takes it whether it holds the name or not. New variables therefore land on the clip,
    // and a global of the same name is hidden, not overwritten.
    if (s->kind == Scope::Kind::Target || (s->kind != Scope::Kind::Global && holds)) {
      vm_.set(s->object, name, value);
      return;
    }
    // Reached at the outermost scope when no scope before it took the write, as in a chain without
    // a clip.
    if (!s->parent) vm_.set(s->object, name, value);
  }
}

Object* Interpreter::declarationScope(std::string& name) {
  for (Scope* s = a_.scope.get(); s; s = s->parent.get()) {
    if (s->kind == Scope::Kind::Local) return s->object;
    // Skips `with` and global scopes, and inside functions the clips too, so `var` in a function
    // without locals finds no place and gets null.
    if (s->kind != Scope::Kind::Target || a_.callee) continue;
    const std::size_t colon = name.rfind(':');
    const std::size_t dot = name.rfind('.');
    if (colon == std::string::npos && (dot == std::string::npos || dot == 0)) return s->object;
    const std::size_t split = colon != std::string::npos ? colon : dot;
    const std::string where = name.substr(0, split);
    bool found = false;
    Object* o = where.empty() ? targetObject() : asObject(resolvePath(where, found));
    // Shortened after the holder is resolved: "a.b" returns a and leaves "b" for the caller to
    // store under.
    name = name.substr(split + 1);
    return o;
  }
  return nullptr;
}

void Interpreter::defineLocal(std::string name, const Value& value) {
  // Outside functions `var` is an assignment that skips what a `with`
  // object only inherits.
  if (!a_.callee) {
    setVariable(name, value, true);
    return;
  }
  if (Object* o = declarationScope(name)) vm_.set(o, name, value);  // accessors and watchers run
}

bool Interpreter::leaveStage() {
  // A clip that went with its parent stops; one taken off on its own runs on.
  const auto parent = vm_.engine().parentOf(*a_.base);
  if (!parent || parent->removed()) return false;
  left_stage_ = true;
  std::shared_ptr<Scope> global = a_.scope;
  while (global && global->parent) global = global->parent;
  // The target becomes the removed clip on purpose: step treats a removed target as none, which is
  // what makes timeline actions do nothing from here on.
  a_.target = a_.base;
  a_.target_lost = false;
  Object* root = vm_.clipObject(vm_.engine().rootTimeline());
  // The base scope is replaced along with the current one, so a later return to the script's own
  // target also finds the main timeline's variables.
  a_.base_scope = std::make_shared<Scope>(Scope{global, root, Scope::Kind::Target});
  a_.scope = a_.base_scope;
  return true;
}

void Interpreter::setTarget(std::shared_ptr<Timeline> clip, bool reset) {
  // Remembers the scope from before the first target change. Later targets are layered on this
  // one, not on each other, and a reset returns to it.
  if (!a_.base_scope) a_.base_scope = a_.scope;
  if (left_stage_) clip = a_.base;
  // Timeline actions told to a clip that is not there act on the main timeline.
  a_.target = clip || reset ? clip : vm_.engine().rootTimeline();
  // Keeps the fallback to the main timeline apart from a target the script really chose.
  // getProperty reads it to give undefined for a clip that is not there.
  a_.target_lost = !clip && !reset;
  if (reset) {
    a_.scope = a_.base_scope;
    return;
  }
  Object* o = clip ? vm_.clipObject(clip) : nullptr;
  // When no clip was found the scope stays as it was, so timeline actions move to the main
  // timeline while variables are still looked up where they were.
  if (o) a_.scope = std::make_shared<Scope>(Scope{a_.base_scope, o, Scope::Kind::Target});
}

void Interpreter::defineFunction(DataReader in, bool version2, std::size_t body_at, std::size_t& pc) {
  auto* f = vm_.make<FunctionObject>(vm_.function_proto);
  f->name = in.string();
  const std::uint16_t count = in.u16();
  f->version2 = version2;
  if (version2) {
    f->register_count = in.u8();
    f->flags = in.u16();
  }
  for (std::uint16_t i = 0; i < count && in.ok(); ++i) {
    FunctionObject::Param p;
    if (version2) p.reg = in.u8();
    p.name = in.string();
    f->params.push_back(std::move(p));
  }
  const std::uint16_t size = in.u16();
  const std::size_t end = std::min(a_.code.size(), body_at + size);
  // A view into the code, not a copy, so the bytes must outlive the function. Its length is cut to
  // the code that is really there.
  f->body = a_.code.subspan(body_at, end - body_at);
  if (version_ >= 6) {
    f->scope = a_.scope;
  } else {
    // Before SWF 6 functions close over nothing but the globals and their clip.
    auto global_scope = std::make_shared<Scope>(Scope{nullptr, vm_.global, Scope::Kind::Global});
    f->scope = std::make_shared<Scope>(Scope{global_scope, vm_.clipObject(a_.base), Scope::Kind::Target});
  }
  f->constants = a_.constants;
  f->base_clip = a_.base;
  f->swf_version = version_;
  // Each function gets a fresh prototype object pointing back at it, so it can serve as a
  // constructor. Both links are hidden from enumeration.
  Object* proto = vm_.newObject();
  proto->put("constructor", f, kDontEnum);
  f->put("prototype", proto, kDontEnum | kDontDelete);
  // Steps over the body, which would otherwise run right away as part of the surrounding code.
  pc = end;
  // A function without a name is left on the stack for the next action. A named one is bound like
  // a `var` and pushes nothing.
  if (f->name.empty()) {
    push(f);
  } else {
    defineLocal(f->name, f);
  }
}

// The try, catch and finally parts follow one another in the code, each cut off at `limit_end`.
// Sizes of 20, 10 and 5 after offset 100 give the borders 120, 130 and 135. Each part runs through
// its own call of run.
Exit Interpreter::doTry(DataReader in, std::size_t after, std::size_t limit_end) {
  const std::uint8_t flags = in.u8();
  const std::uint16_t try_size = in.u16(), catch_size = in.u16(), finally_size = in.u16();
  std::string catch_name;
  std::uint8_t catch_register = 0;
  if (flags & 0x04) {
    catch_register = in.u8();
  } else {
    catch_name = in.string();
  }
  const std::size_t try_end = std::min(limit_end, after + try_size);
  const std::size_t catch_end = std::min(limit_end, try_end + catch_size);
  const std::size_t finally_end = std::min(limit_end, catch_end + finally_size);
  const bool has_catch = flags & 0x01, has_finally = flags & 0x02;
  Exit exit{false, catch_end};
  std::optional<ScriptThrow> pending;
  const std::size_t depth = vm_.stack.size();
  try {
    exit = run(after, try_end);
  } catch (ScriptThrow& thrown) {
    // Drops what the failed part left on the stack. With 5 values on entry and 8 at the throw it
    // goes back to 5. If the part had popped down to 3 it stays at 3, because resizing upwards
    // would invent values.
    vm_.stack.resize(std::max(depth, a_.stack_base) <= vm_.stack.size() ? std::max(depth, a_.stack_base)
                                                                          : vm_.stack.size());
    if (has_catch) {
      if (flags & 0x04) {
        if (catch_register < a_.registers.size()) a_.registers[catch_register] = thrown.value;
      } else {
        setVariable(catch_name, thrown.value);
      }
      try {
        exit = run(try_end, catch_end);
      } catch (ScriptThrow& again) {
        // With a finally part the new exception has to wait until that part has run. Without one
        // it can leave directly.
        if (!has_finally) throw;
        pending = again;
      }
    } else {
      pending = thrown;
    }
  }
  // Finishing the try part ends exactly at the start of the catch part, so the position is moved
  // past it. Otherwise the catch code would run without an exception. Jumps to other places are
  // kept.
  if (exit.pc == try_end || exit.pc == catch_end) exit.pc = catch_end;
  if (has_finally) {
    // Calls and clean-up in the finally part must not disturb a value the try or catch part is
    // returning, so it is put back afterwards. A return inside finally wins instead: it ends the
    // method at once and drops a waiting exception.
    const Value saved_return = a_.return_value;
    const Exit f = run(catch_end, finally_end);
    if (f.returned) return f;
    a_.return_value = saved_return;
    // A jump out of finally counts when nothing else is under way. A return or a waiting exception
    // from the earlier parts takes precedence over it.
    if (!exit.returned && !pending && (f.pc != finally_end)) exit.pc = f.pc;
  }
  if (pending) throw *pending;
  if (exit.returned) return exit;
  // The parts that ended normally continue behind the finally part, which has already run or is to
  // be passed over.
  if (exit.pc == catch_end) exit.pc = finally_end;
  return exit;
}

void Interpreter::gotoFrame2(const Value& frame, bool play, std::uint32_t bias) {
  std::shared_ptr<Timeline> clip;
  std::uint32_t index = 0;
  if (!a_.target) return;
  if (std::holds_alternative<double>(frame) || std::holds_alternative<bool>(frame)) {
    const double n = vm_.toNumber(frame);
    if (std::isnan(n)) return;
    clip = a_.target;
    // Frame numbers count from 1 and the engine from 0: frame 5 with bias 10 becomes 15 and then
    // index 14. Results below 1 go to the first frame, and the upper limit keeps the conversion to
    // an unsigned integer in range.
    const double one_based = std::trunc(n) + bias;
    index = one_based < 1 ? 0 : static_cast<std::uint32_t>(std::min(one_based - 1, 1e9));
  } else if (!frameOf(vm_, frame, a_.target, clip, index)) {
    return;
  } else {
    index += bias;
  }
  if (!clip) return;
  vm_.engine().gotoFrame(*clip, index);
  vm_.engine().setPlaying(*clip, play);
}

void Interpreter::callFrame(const Value& frame) {
  std::shared_ptr<Timeline> clip;
  std::uint32_t index = 0;
  // A tellTarget that names nothing calls on the script's own clip; frame
  // numbers wrap at 32 bits.
  const std::shared_ptr<Timeline>& from = a_.target ? a_.target : a_.base;
  const Value number =
      std::holds_alternative<double>(frame) ? Value(static_cast<double>(toUint32(std::get<double>(frame)))) : frame;
  if (!from || !frameOf(vm_, number, from, clip, index) || !clip) return;
  Vm::VersionScope rules(vm_, vm_.engine().dictionaryOf(*clip).header().version);
  for (std::span<const std::uint8_t> code : vm_.engine().frameScripts(*clip, index)) {
    // Each script of the frame gets its own activation, so registers, scope and target do not
    // carry over from one to the next. Its stack_base is the present height of the stack, which
    // keeps the caller's operands out of its reach.
    Activation b;
    b.code = code;
    b.base = clip;
    b.target = clip;
    b.self = vm_.clipObject(clip);
    auto global_scope = std::make_shared<Scope>(Scope{nullptr, vm_.global, Scope::Kind::Global});
    b.scope = std::make_shared<Scope>(Scope{global_scope, b.self, Scope::Kind::Target});
    b.registers.resize(4);
    b.stack_base = vm_.stack.size();
    vm_.execute(b);
  }
}

Value Interpreter::getProperty(const Value& target, int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kPropertyNames))) return Undefined{};
  std::shared_ptr<Timeline> clip;
  if (std::holds_alternative<std::string>(target) && std::get<std::string>(target).empty()) {
    // The properties of a clip that is not there read as nothing.
    clip = a_.target_lost ? nullptr : a_.target;
  } else {
    clip = vm_.clipOf(target, a_.target ? a_.target : a_.base);
  }
  if (!clip) return Undefined{};
  return vm_.get(vm_.clipObject(clip), kPropertyNames[index]);
}

void Interpreter::setProperty(const Value& target, int index, const Value& value) {
  if (index < 0 || index >= static_cast<int>(std::size(kPropertyNames))) return;
  std::shared_ptr<Timeline> clip;
  if (std::holds_alternative<std::string>(target) && std::get<std::string>(target).empty()) {
    clip = a_.target;
  } else {
    clip = vm_.clipOf(target, a_.target ? a_.target : a_.base);
  }
  // The value takes the property's type first, found clip or not; the
  // read-only texts are left as they are, and so is other text (the clip
  // reads text that is no number as none, whatever the version).
  Value typed = value;
  // 13 and 19 are _name and _quality, which become text. 11, 14 and 15 are _target, _droptarget
  // and _url, which pass unchanged. The others become numbers unless given as text, so true for
  // _visible is set as 1.
  if (index == 13 || index == 19) {
    typed = vm_.toString(value);
  } else if (index != 11 && index != 14 && index != 15 && !std::holds_alternative<std::string>(value)) {
    typed = vm_.toNumber(value);
  }
  if (clip) vm_.set(vm_.clipObject(clip), kPropertyNames[index], typed);
}

bool Interpreter::callMethodOnStack() {
  const Value name_value = pop();
  const Value object_value = pop();
  std::vector<Value> args = popArgs();
  const std::string name = isUndefined(name_value) ? std::string() : vm_.toString(name_value);
  Object* o = vm_.toObject(object_value);
  // Tested before the empty name, because `super` with no method name has to go through invoke as
  // well and not through an ordinary call.
  if (auto* super = dynamic_cast<SuperObject*>(o)) {
    push(super->invoke(vm_, name, std::move(args)));
    return true;
  }
  if (name.empty()) {
    // With no name the object itself is the function, and it is called without a `this`.
    push(vm_.call(object_value, nullptr, std::move(args)));
    return true;
  }
  if (!o) {
    push(Undefined{});
    return false;
  }
  // The prototype holding the method is where `super` starts for the call;
  // a method of the object itself starts at the object's prototype.
  Object* holder = o->proto();
  // The step limit ends the search when the prototype chain loops back on itself.
  for (int n = 0; holder && n < 256 && !vm_.hasOwn(holder, name); ++n) holder = holder->proto();
  if (!holder) holder = o->proto();
  const Value fn = vm_.get(o, name);
  // Set after the method is read and right before the call, since reading it may run a getter
  // whose own calls would come in between.
  vm_.pending_holder = holder;
  push(vm_.call(fn, o, std::move(args)));
  return true;
}

bool Interpreter::newMethod() {
  const Value name_value = pop();
  const Value object_value = pop();
  std::vector<Value> args = popArgs();
  const std::string name = isUndefined(name_value) ? std::string() : vm_.toString(name_value);
  Object* o = vm_.toObject(object_value);  // a primitive becomes an object first, even with no name
  // Without a name the object itself is the constructor; with one, it is the member of that name.
  // The arguments have been popped by now in either case, even if there is nothing to construct.
  const Value ctor = name.empty() ? (o ? Value(o) : object_value) : (o ? vm_.get(o, name) : Value(Undefined{}));
  push(vm_.construct(ctor, std::move(args)));
  return !isNullish(object_value);
}

bool Interpreter::callerRemoved() const {
  return a_.base && a_.base->removed() && !a_.unloading;
}

Value Interpreter::add2(const Value& x, const Value& b) {
  const double* nx = std::get_if<double>(&x);
  const double* nb = std::get_if<double>(&b);
  if (nx && nb) return *nx + *nb;
  const Value px = vm_.primitiveOrSelf(x), pb = vm_.primitiveOrSelf(b);
  const auto is_text = [](const Value& v) { return std::holds_alternative<std::string>(v); };
  // An object valueOf left as it is becomes its text beside a string and
  // no number otherwise.
  const auto plain = [](const Value& v) {
    const Object* o = asObject(v);
    return !o || o->kind() == ObjectKind::Clip || o->kind() == ObjectKind::TextField;
  };
  // One string is enough to make this a join, so 1 and "2" give "12", while true and 1 give 2. The
  // check uses the converted values: an object whose valueOf gives text joins too.
  if (is_text(px) || is_text(pb)) {
    std::string left = plain(px) ? text(px) : vm_.objectToString(asObject(x));
    std::string right = plain(pb) ? text(pb) : vm_.objectToString(asObject(b));
    return limit(joinText(left, right));
  }
  const double dx = plain(px) ? vm_.toNumber(px) : std::nan("");
  const double db = plain(pb) ? vm_.toNumber(pb) : std::nan("");
  return dx + db;
}

Value Interpreter::less(const Value& x, const Value& b) {
  const double* nx = std::get_if<double>(&x);
  const double* nb = std::get_if<double>(&b);
  // Comparing with NaN gives undefined, not false. The longer path below keeps to the same rule.
  if (nx && nb) return std::isnan(*nx) || std::isnan(*nb) ? Value(Undefined{}) : Value(*nx < *nb);
  // An operand whose valueOf gives an object makes the comparison false at
  // once; a clip compares as no number.
  const auto operand = [&](const Value& v, Value& out) {
    out = vm_.primitiveOrSelf(v);
    Object* o = asObject(out);
    if (!o) return true;
    if (o->kind() != ObjectKind::Clip) return false;
    out = std::nan("");
    return true;
  };
  Value px, pb;
  // Stops at the first operand that fails, so the second one's valueOf may not run. The
  // greater-than action passes its operands swapped, which makes its right operand the first to
  // convert here.
  if (!operand(x, px) || !operand(b, pb)) return false;
  // Two strings compare as text, so "10" is less than "9". If one side is a number, both are
  // compared as numbers.
  if (std::holds_alternative<std::string>(px) && std::holds_alternative<std::string>(pb)) {
    return textLess(std::get<std::string>(px), std::get<std::string>(pb));
  }
  const double dx = vm_.toNumber(px), db = vm_.toNumber(pb);
  if (std::isnan(dx) || std::isnan(db)) return Undefined{};
  return dx < db;
}

Value Interpreter::random(double max) {
  // The distribution includes both ends, hence n - 1: a limit of 5 gives 0 to 4. Zero and negative
  // limits give 0 and draw no random number.
  const std::int32_t n = toInt32(max);
  if (n <= 0) return 0.0;
  return static_cast<double>(std::uniform_int_distribution<std::int32_t>(0, n - 1)(vm_.random_engine));
}

}  // namespace

// Turns what a script calls a frame into a clip and an index counted from 0. The number 5 and the
// text "5" both give index 4, and "a:5" gives index 4 of the clip a. `target` is written even when
// the result is false, so callers must test the result first.
bool frameOf(Vm& vm, const Value& given, const std::shared_ptr<Timeline>& clip, std::shared_ptr<Timeline>& target,
             std::uint32_t& index) {
  target = clip;
  if (!clip) return false;
  // An object names the frame its toString gives, a number included.
  const Value frame = asObject(given) ? vm.toPrimitive(given, true) : given;
  if (std::holds_alternative<double>(frame)) {
    const double n = std::get<double>(frame);
    if (std::isnan(n)) return false;
    index = n < 1 ? 0 : static_cast<std::uint32_t>(std::min(n - 1, 1e9));
    return true;
  }
  std::string text = vm.toString(frame);
  const std::size_t colon = text.rfind(':');
  if (colon != std::string::npos) {
    target = vm.engine().resolveTarget(clip, text.substr(0, colon));
    text = text.substr(colon + 1);
    if (!target) return false;
  }
  // Numbers are tried before labels, so a label that reads as a number cannot be reached by its
  // name here.
  const double n = stringToNumber(text, 7);
  if (!std::isnan(n)) {
    index = n < 1 ? 0 : static_cast<std::uint32_t>(std::min(n - 1, 1e9));
    return true;
  }
  return vm.engine().findLabel(*target, text, index);
}

Value Vm::execute(Activation& activation) {
  // Code outside functions lends its registers to the functions it calls.
  std::vector<Value>* const outer = top_registers;
  if (!activation.callee) top_registers = &activation.registers;
  // Restores from a destructor because a script exception or abort may leave through this method.
  // Without it the next code would see the registers and activation of a block that has ended.
  // `running` is captured before it is overwritten below.
  struct Restore {
    Vm& vm;
    std::vector<Value>* registers;
    Activation* running;
    ~Restore() {
      vm.top_registers = registers;
      vm.running = running;
    }
  } restore{*this, outer, running};
  running = &activation;
  // An activation without a version takes that of the movie its base clip belongs to, so it needs
  // a base clip in that case.
  VersionScope rules(*this, activation.version ? activation.version
                                               : engine().dictionaryOf(*activation.base).header().version);
  Interpreter(*this, activation).run(0, activation.code.size());
  // What a function leaves on the stack is removed so that the caller finds its own operands on
  // top. Code outside functions keeps its leftovers.
  if (stack.size() > activation.stack_base && activation.callee) stack.resize(activation.stack_base);
  return activation.return_value;
}

std::shared_ptr<Timeline> Vm::currentTarget() {
  return running ? running->target : engine().rootTimeline();
}

void runTopLevel(Vm& vm, Activation& activation) {
  runTopLevel(vm, [&] { vm.execute(activation); });
}

// The outermost guard around script work: an uncaught script exception becomes a trace line and an
// abort becomes a log entry, and neither reaches the caller. Both paths set the depth back to its
// value on entry, since the calls that were cut short did not finish normally. Other C++
// exceptions pass through.
void runTopLevel(Vm& vm, const std::function<void()>& work) {
  const int depth = vm.depth;
  try {
    work();
    vm.deferred_throw.reset();  // read outside any action
  } catch (const ScriptThrow& thrown) {
    vm.depth = depth;
    if (vm.trace_sink) {
      vm.trace_sink("Warning: Uncaught exception, " + vm.toString(thrown.value));
    }
  } catch (const ScriptAbort& abort) {
    vm.depth = depth;
    vm.log(abort.reason);
  }
}

}  // namespace tarnwick::swf::avm1
