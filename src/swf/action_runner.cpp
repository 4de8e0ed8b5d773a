/*
 * Interprets one block of SWF actions against a TimelineEngine. The run loop decodes an action,
 * moves the position past it and hands it to execute, which works on a value stack, a constant
 * pool and four registers and steers the current target timeline. Jumps and skipped blocks work by
 * changing the position that run continues from. Actions outside the supported subset still take
 * and leave the expected number of stack values, so that later actions find their operands. A
 * block ends at its end code, at malformed data, or when the engine's instruction budget or the
 * clip itself is gone.
 */
#include "swf/action_runner.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "swf/action_value.h"
#include "swf/byte_reader.h"
#include "swf/timeline_engine.h"

namespace tarnwick::swf {
namespace {

// Limits what a looping script can pile up; push drops values beyond it.
constexpr std::size_t kMaxStack = 10000;
// Upper bound for counts taken from the stack, applied in popCount.
constexpr std::uint32_t kMaxCallArguments = 1000;

class ActionRunner {
 public:
  // target_ is initialized from the member self_, not from the parameter, which has been moved
  // from by then. This relies on self_ being declared before target_.
  ActionRunner(TimelineEngine& engine, std::shared_ptr<Timeline> self)
      : engine_(engine), self_(std::move(self)), target_(self_), version_(engine.swfVersion()) {}

  void run(std::span<const std::uint8_t> code);

 private:
  // One action: its code and, for codes from 0x80 up, its data.
  struct Action {
    std::uint8_t code = 0;
    std::span<const std::uint8_t> data;
    std::size_t next = 0;  // offset of the following action
  };
  static bool decode(std::span<const std::uint8_t> code, std::size_t at, Action& action);

  // Executes one action; returns false to end the block.
  bool execute(const Action& action, std::span<const std::uint8_t> code, std::size_t& pc);

  template <class T>
  void push(T&& v) {
    if (stack_.size() < kMaxStack) stack_.emplace_back(std::forward<T>(v));
  }
  // An empty stack gives Undefined instead of failing, so an action with too few operands still
  // runs.
  Value pop() {
    if (stack_.empty()) return Undefined{};
    Value v = std::move(stack_.back());
    stack_.pop_back();
    return v;
  }
  // Stops early when the stack runs out, so a count larger than the stack is harmless to the loop.
  void drop(std::uint32_t n) {
    while (n-- > 0 && !stack_.empty()) stack_.pop_back();
  }
  double popNumber() { return toNumber(pop(), version_); }
  std::string popString() { return toString(pop(), version_); }
  // Turns the top value into a count: NaN and negative numbers give 0, 2.7 gives 2, and 5000 is
  // cut to 1000. Limiting before the cast keeps the conversion in range.
  std::uint32_t popCount() {
    const double n = popNumber();
    return std::isnan(n) || n < 0 ? 0 : static_cast<std::uint32_t>(std::min<double>(n, kMaxCallArguments));
  }
  // Movies before version 5 receive the numbers 1 and 0 in place of a boolean.
  void pushBoolean(bool b) {
    if (version_ >= 5) push(b);
    else push(b ? 1.0 : 0.0);
  }

  void pushAll(std::span<const std::uint8_t> data);
  void setTarget(const std::string& path);
  void gotoFrame2(const Value& frame, bool play, std::uint32_t bias);
  void gotoFrameNumber(Timeline& target, double one_based, std::uint32_t bias);
  bool frameLoaded(const Value& frame);
  void skipActions(std::span<const std::uint8_t> code, std::size_t& pc, int count);
  Value property(const Value& target, int index);

  TimelineEngine& engine_;
  std::shared_ptr<Timeline> self_;
  std::shared_ptr<Timeline> target_;  // null after SetTarget to a missing clip
  int version_;
  std::vector<Value> stack_;
  std::vector<std::string> constants_;
  Value registers_[4];
};

// Reads the action at an offset without running it. Codes below 0x80 are a single byte; others
// carry a little-endian 16-bit length and that much data. For 96 02 00 at offset 10, the data
// starts at 13 and the next action at 15. Returns false at the end of the code or when header or
// data would run past it, which ends the block.
bool ActionRunner::decode(std::span<const std::uint8_t> code, std::size_t at, Action& action) {
  if (at >= code.size()) return false;
  action.code = code[at];
  action.data = {};
  action.next = at + 1;
  if (action.code >= 0x80) {
    if (at + 3 > code.size()) return false;
    const std::size_t length = code[at + 1] | (code[at + 2] << 8);
    if (at + 3 + length > code.size()) return false;
    action.data = code.subspan(at + 3, length);
    action.next = at + 3 + length;
  }
  return true;
}

void ActionRunner::run(std::span<const std::uint8_t> code) {
  std::size_t pc = 0;
  Action action;
  while (decode(code, pc, action) && action.code != 0) {
    // Checked before each action, because an earlier one may have used up the budget or removed
    // the clip that owns this block. The budget is what ends an endless loop.
    if (!engine_.spendInstruction() || engine_.isRemoved(*self_)) return;
    // Set before execute, since jump offsets and skipped bodies count from the following action.
    pc = action.next;
    try {
      if (!execute(action, code, pc)) return;
    } catch (const ParseError&) {
      return;  // malformed action data: the block ends here
    }
  }
}

// Counts actions, not bytes, and stops at the end of the code if fewer are left.
void ActionRunner::skipActions(std::span<const std::uint8_t> code, std::size_t& pc, int count) {
  Action action;
  for (int i = 0; i < count && decode(code, pc, action); ++i) pc = action.next;
}

// One push action may hold several values, each led by a type byte, and they go onto the stack in
// order, so the last one ends on top. An unknown type has an unknown length, so reading cannot go
// on and the exception ends the block in run.
void ActionRunner::pushAll(std::span<const std::uint8_t> data) {
  ByteReader in(data);
  while (!in.atEnd()) {
    switch (in.u8()) {
      case 0: push(in.string()); break;
      case 1: push(static_cast<double>(in.f32())); break;
      case 2: push(Null{}); break;
      case 3: push(Undefined{}); break;
      case 4: {
        const std::uint8_t r = in.u8();
        // Only four registers exist; higher numbers read as Undefined.
        push(r < 4 ? registers_[r] : Value{Undefined{}});
        break;
      }
      case 5: push(in.u8() != 0); break;
      case 6: {  // two little-endian 32-bit halves, the high one first
        // Read in two statements to fix the order. Halves 0x3FF00000 and 0 combine to the bits of
        // 1.0.
        const std::uint64_t high = in.u32();
        const std::uint64_t low = in.u32();
        push(std::bit_cast<double>((high << 32) | low));
        break;
      }
      case 7: push(static_cast<double>(in.s32())); break;
      case 8: {
        const std::uint8_t i = in.u8();
        // An index beyond the pool gives Undefined. This form holds one byte, the next one two,
        // for pools of more than 256 entries.
        push(i < constants_.size() ? Value{constants_[i]} : Value{Undefined{}});
        break;
      }
      case 9: {
        const std::uint16_t i = in.u16();
        push(i < constants_.size() ? Value{constants_[i]} : Value{Undefined{}});
        break;
      }
      default: throw ParseError("unknown push type");
    }
  }
}

void ActionRunner::setTarget(const std::string& path) {
  // An empty path returns to the clip that owns the block. Others are resolved from the current
  // target, or from the owner when the last target was missing, so a script can recover from a bad
  // path.
  target_ = path.empty() ? self_ : engine_.resolveTarget(target_ ? target_ : self_, path);
}

// Converts a 1-based frame to the engine's 0-based one: 3.7 with bias 2 gives 3 - 1 + 2 = 4.
// Results below zero become the first frame, large ones are cut to the 32-bit maximum before the
// cast, and NaN moves nothing.
void ActionRunner::gotoFrameNumber(Timeline& target, double one_based, std::uint32_t bias) {
  if (std::isnan(one_based)) return;
  const double frame = std::floor(one_based) - 1 + bias;
  engine_.gotoFrame(target, frame < 0 ? 0 : static_cast<std::uint32_t>(std::min(frame, 4294967295.0)));
}

// A frame given as a number (1-based), a label, or "path:frame".
void ActionRunner::gotoFrame2(const Value& frame, bool play, std::uint32_t bias) {
  std::shared_ptr<Timeline> target = target_;
  if (const std::string* s = std::get_if<std::string>(&frame)) {
    std::string spec = *s;
    // The last colon separates path and frame, so "/a:b:3" means frame 3 of "/a:b". Without a
    // colon the current target is used.
    const std::size_t colon = spec.rfind(':');
    if (colon != std::string::npos) {
      target = engine_.resolveTarget(target_ ? target_ : self_, spec.substr(0, colon));
      spec = spec.substr(colon + 1);
    }
    if (!target || engine_.isRemoved(*target)) return;
    // NaN is the sign that the text is no number; only then is it looked up as a label. A label
    // made of digits is therefore read as a frame number here.
    const double number = toNumber(Value{spec}, 5);
    std::uint32_t labelled = 0;
    if (!std::isnan(number)) {
      gotoFrameNumber(*target, number, bias);
    } else if (engine_.findLabel(*target, spec, labelled)) {
      engine_.gotoFrame(*target, labelled);
    } else {
      // An unknown label leaves the timeline wholly alone, including whether it plays.
      return;
    }
  } else {
    if (!target || engine_.isRemoved(*target)) return;
    gotoFrameNumber(*target, toNumber(frame, version_), bias);
  }
  engine_.setPlaying(*target, play);
}

// Answers true when in doubt, with no target or with a value that is neither label nor number, so
// the actions guarded by the wait are then run and not skipped.
bool ActionRunner::frameLoaded(const Value& frame) {
  if (!target_) return true;
  if (const std::string* s = std::get_if<std::string>(&frame)) {
    std::uint32_t labelled = 0;
    if (engine_.findLabel(*target_, *s, labelled)) return true;
  }
  const double n = toNumber(frame, version_);
  return std::isnan(n) || n <= engine_.frameCount(*target_);
}

// An empty path means the current target, which may be null and then gives Undefined. Total and
// loaded frames are the same number, in line with frameLoaded, which treats the whole timeline as
// present.
Value ActionRunner::property(const Value& target_path, int index) {
  const std::string path = toString(target_path, version_);
  const std::shared_ptr<Timeline> t = path.empty() ? target_ : engine_.resolveTarget(target_ ? target_ : self_, path);
  if (!t) return Undefined{};
  switch (index) {
    case 4: return static_cast<double>(engine_.currentFrame(*t) + 1);  // _currentframe
    case 5:                                                          // _totalframes
    case 12: return static_cast<double>(engine_.frameCount(*t));      // _framesloaded
    case 13: return std::string(engine_.name(*t));                    // _name
    default: return Undefined{};
  }
}

// On entry pc already points behind this action. Returning true continues from pc, whatever a case
// has made of it; false ends the block. Cases must pop and push the right number of values even
// when they do nothing else.
bool ActionRunner::execute(const Action& action, std::span<const std::uint8_t> code, std::size_t& pc) {
  ByteReader data(action.data);
  // The right operand lies on top and is popped first: after pushing 7 and 2, subtraction gets a =
  // 7 and b = 2 and pushes 5.
  auto arithmetic = [&](auto op) {
    const double b = popNumber();
    const double a = popNumber();
    push(op(a, b));
  };
  switch (action.code) {
    // Timeline control.
    case 0x04:  // NextFrame
      if (target_) {
        engine_.gotoFrame(*target_, engine_.currentFrame(*target_) + 1);
        engine_.setPlaying(*target_, false);
      }
      return true;
    case 0x05:  // PrevFrame
      if (target_) {
        const std::uint32_t current = engine_.currentFrame(*target_);
        // The frame number is unsigned, so stepping back from 0 would wrap around. On the first
        // frame the action only stops the clip.
        if (current > 0) engine_.gotoFrame(*target_, current - 1);
        engine_.setPlaying(*target_, false);
      }
      return true;
    case 0x06: if (target_) engine_.setPlaying(*target_, true); return true;   // Play
    case 0x07: if (target_) engine_.setPlaying(*target_, false); return true;  // Stop
    case 0x81:  // GotoFrame
      if (target_) engine_.gotoFrame(*target_, data.u16());
      return true;
    case 0x8C: {  // GotoLabel
      std::uint32_t frame = 0;
      if (target_ && engine_.findLabel(*target_, data.string(), frame)) engine_.gotoFrame(*target_, frame);
      return true;
    }
    case 0x9F: {  // GotoFrame2
      const std::uint8_t flags = data.u8();
      // The bias is present in the data only when bit 1 is set; bit 0 says whether to play on
      // after the jump.
      const std::uint32_t bias = (flags & 0x02) ? data.u16() : 0;
      gotoFrame2(pop(), flags & 0x01, bias);
      return true;
    }
    case 0x8B: setTarget(data.string()); return true;  // SetTarget
    case 0x20: setTarget(popString()); return true;    // SetTarget2
    case 0x8A: {  // WaitForFrame
      const std::uint16_t frame = data.u16();
      const std::uint8_t skip = data.u8();
      // The action's frame is 0-based and frameLoaded expects 1-based numbers. With 10 frames,
      // data 9 asks for frame 10 and is loaded; data 10 asks for 11 and skips the next actions.
      if (!frameLoaded(Value{static_cast<double>(frame) + 1})) skipActions(code, pc, skip);
      return true;
    }
    case 0x8D: {  // WaitForFrame2
      const std::uint8_t skip = data.u8();
      if (!frameLoaded(pop())) skipActions(code, pc, skip);
      return true;
    }

    // Stack and control flow.
    case 0x96: pushAll(action.data); return true;
    case 0x17: pop(); return true;
    case 0x4C: {  // PushDuplicate
      // Popping and pushing twice also covers an empty stack, which ends up with two Undefined
      // values.
      Value top = pop();
      push(top);
      push(std::move(top));
      return true;
    }
    case 0x4D: {  // StackSwap
      Value a = pop();
      Value b = pop();
      push(std::move(a));
      push(std::move(b));
      return true;
    }
    case 0x88: {  // ConstantPool
      // A new pool replaces the old one as a whole; indexes of later pushes refer to the new one.
      constants_.clear();
      for (std::uint16_t n = data.u16(); n > 0; --n) constants_.push_back(data.string());
      return true;
    }
    case 0x87: {  // StoreRegister
      const std::uint8_t r = data.u8();
      // The value is copied and stays on the stack. Registers from 4 up are ignored.
      if (r < 4) registers_[r] = stack_.empty() ? Value{Undefined{}} : stack_.back();
      return true;
    }
    case 0x99:  // Jump
    case 0x9D: {  // If
      const std::int16_t offset = data.s16();
      // The condition is popped whether or not the branch is taken; Jump leaves the stack alone.
      if (action.code == 0x9D && !toBoolean(pop(), version_)) return true;
      // Counted from the following action: a jump at 10 takes five bytes, so pc is 15, and offset
      // -15 returns to the start. The 64-bit sum keeps a negative result recognizable. Landing
      // exactly at the end is allowed and finishes the block in run.
      const std::int64_t to = static_cast<std::int64_t>(pc) + offset;
      if (to < 0 || to > static_cast<std::int64_t>(code.size())) return false;
      pc = static_cast<std::size_t>(to);
      return true;
    }
    case 0x3E: return false;  // Return

    // Arithmetic, comparison, logic.
    case 0x0A: arithmetic([](double a, double b) { return a + b; }); return true;
    case 0x0B: arithmetic([](double a, double b) { return a - b; }); return true;
    case 0x0C: arithmetic([](double a, double b) { return a * b; }); return true;
    case 0x0D: arithmetic([](double a, double b) { return a / b; }); return true;
    case 0x3F: arithmetic([](double a, double b) { return std::fmod(a, b); }); return true;
    case 0x0E:    // Equals
    case 0x49: {  // Equals2
      const Value b = pop();
      const Value a = pop();
      // Only the newer action compares text, and only when both sides are strings: "1" and "1.0"
      // differ there, while the older one compares them as numbers.
      if (action.code == 0x49 && std::holds_alternative<std::string>(a) && std::holds_alternative<std::string>(b)) {
        pushBoolean(a == b);
      } else {
        pushBoolean(toNumber(a, version_) == toNumber(b, version_));
      }
      return true;
    }
    case 0x66: {  // StrictEquals
      const Value b = pop();
      const Value a = pop();
      // No conversion takes place, so values of different types are unequal. The result is a real
      // boolean in all versions, without pushBoolean.
      push(a == b);
      return true;
    }
    case 0x0F:    // Less
    case 0x48: {  // Less2
      const double b = popNumber();
      const double a = popNumber();
      pushBoolean(a < b);
      return true;
    }
    case 0x67: {  // Greater
      const double b = popNumber();
      const double a = popNumber();
      pushBoolean(a > b);
      return true;
    }
    case 0x10:    // And
    case 0x11: {  // Or
      // Both operands are popped before they are combined, so short-circuit evaluation cannot
      // leave one on the stack.
      const bool b = toBoolean(pop(), version_);
      const bool a = toBoolean(pop(), version_);
      pushBoolean(action.code == 0x10 ? (a && b) : (a || b));
      return true;
    }
    case 0x12: pushBoolean(!toBoolean(pop(), version_)); return true;  // Not
    case 0x18: {  // ToInteger
      const double n = popNumber();
      // Rounds toward zero, so -2.7 becomes -2. NaN becomes 0, and infinities pass unchanged.
      push(std::isfinite(n) ? std::trunc(n) : (std::isnan(n) ? 0.0 : n));
      return true;
    }
    case 0x4A: push(popNumber()); return true;  // ToNumber
    case 0x4B: push(popString()); return true;  // ToString
    case 0x50: push(popNumber() + 1); return true;  // Increment
    case 0x51: push(popNumber() - 1); return true;  // Decrement
    case 0x47: {  // Add2: concatenates when either side is a string
      const Value b = pop();
      const Value a = pop();
      if (std::holds_alternative<std::string>(a) || std::holds_alternative<std::string>(b)) {
        push(toString(a, version_) + toString(b, version_));
      } else {
        push(toNumber(a, version_) + toNumber(b, version_));
      }
      return true;
    }
    case 0x60: case 0x61: case 0x62: case 0x63: case 0x64: case 0x65: {  // bitwise
      // Wraps a number into 32 bits: 4294967297 becomes 1 and 4294967295 becomes -1. The remainder
      // is taken first so that the integer cast stays in range; NaN and infinities count as 0.
      auto toInt = [](double d) -> std::int32_t {
        if (!std::isfinite(d)) return 0;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(std::fmod(std::trunc(d), 4294967296.0))));
      };
      const std::int32_t b = toInt(popNumber());
      const std::int32_t a = toInt(popNumber());
      const auto ua = static_cast<std::uint32_t>(a);
      // Only the low five bits count, so 33 shifts by 1; C++ does not define shifts of 32 or more
      // for this type.
      const int shift = b & 31;
      switch (action.code) {
        case 0x60: push(static_cast<double>(a & b)); break;
        case 0x61: push(static_cast<double>(a | b)); break;
        case 0x62: push(static_cast<double>(a ^ b)); break;
        // Shifted as unsigned and then read as signed. The next case keeps the sign, so -8 >> 1 is
        // -4; the last fills with zeros, which gives 2147483644 for the same input.
        case 0x63: push(static_cast<double>(static_cast<std::int32_t>(ua << shift))); break;
        case 0x64: push(static_cast<double>(a >> shift)); break;
        default: push(static_cast<double>(ua >> shift)); break;
      }
      return true;
    }

    // Strings.
    case 0x13: {  // StringEquals
      // Popped in a statement of its own, because the order of two pops within one expression
      // would not be fixed. The other two-string actions do the same.
      const std::string b = popString();
      pushBoolean(popString() == b);
      return true;
    }
    case 0x29: {  // StringLess
      const std::string b = popString();
      pushBoolean(popString() < b);
      return true;
    }
    case 0x68: {  // StringGreater
      const std::string b = popString();
      pushBoolean(popString() > b);
      return true;
    }
    case 0x14: case 0x31: push(static_cast<double>(popString().size())); return true;  // StringLength
    case 0x21: {  // StringAdd
      const std::string b = popString();
      push(popString() + b);
      return true;
    }
    case 0x15: case 0x35: {  // StringExtract: string, 1-based index, count
      const double count = popNumber();
      const double index = popNumber();
      const std::string s = popString();
      // From "Tarnwick", index 3 and count 2 start at offset 2 and give "rn". Clamping the start
      // to the length keeps substr from throwing, and a missing or negative count takes the rest
      // of the string.
      const double from = std::isnan(index) ? 0 : std::clamp(index - 1, 0.0, static_cast<double>(s.size()));
      const double n = std::isnan(count) || count < 0 ? static_cast<double>(s.size()) : count;
      push(s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(std::min(n, 1e9))));
      return true;
    }
    case 0x32: case 0x36: {  // CharToAscii
      const std::string s = popString();
      // Through unsigned char, so that bytes from 0x80 up give 128 to 255 and not negative
      // numbers.
      push(s.empty() ? 0.0 : static_cast<double>(static_cast<unsigned char>(s[0])));
      return true;
    }
    case 0x33: case 0x37: {  // AsciiToChar
      const double n = popNumber();
      push(std::string(1, static_cast<char>(std::isfinite(n) ? static_cast<int>(std::fmod(n, 256)) : 0)));
      return true;
    }

    case 0x22: {  // GetProperty
      const double index = popNumber();
      const Value target = pop();
      // NaN becomes -1, which matches no property and gives Undefined.
      push(property(target, std::isnan(index) ? -1 : static_cast<int>(index)));
      return true;
    }

    // Actions outside the subset: no effect, but their stack use is kept.
    case 0x1C: case 0x45: case 0x44: case 0x30: case 0x3B:  // pop 1, push 1
      pop();
      push(action.code == 0x3B ? Value{true} : Value{Undefined{}});
      return true;
    // Null is the mark at which a for-in loop stops, so such a loop ends without running its body.
    case 0x46: case 0x55: pop(); push(Null{}); return true;  // Enumerate: nothing to list
    case 0x4E: case 0x2B: case 0x54: case 0x3A:              // pop 2, push 1
      drop(2);
      push(action.code == 0x54 ? Value{false} : action.code == 0x3A ? Value{true} : Value{Undefined{}});
      return true;
    case 0x26: case 0x25: case 0x41: case 0x9E: pop(); return true;           // pop 1
    case 0x1D: case 0x3C: case 0x69: case 0x9A: drop(2); return true;         // pop 2
    case 0x23: case 0x24: case 0x4F: drop(3); return true;                    // pop 3
    // A constant, so scripts behave the same on each run.
    case 0x34: push(0.0); return true;                                         // GetTime
    case 0x27: {  // StartDrag
      pop();
      pop();
      // The third value says whether the drag is confined; only then do four more values, the
      // rectangle, lie below it.
      if (toBoolean(pop(), version_)) drop(4);
      return true;
    }
    case 0x3D: case 0x40: {  // CallFunction, NewObject: name, count, arguments
      pop();
      // The count is popped before the arguments it describes. With 5, 1 and a name pushed, all
      // three go and Undefined stands in for the call's result.
      drop(popCount());
      push(Undefined{});
      return true;
    }
    case 0x52: case 0x53: {  // CallMethod, NewMethod: name, object, count, arguments
      drop(2);
      drop(popCount());
      push(Undefined{});
      return true;
    }
    case 0x42: drop(popCount()); push(Undefined{}); return true;  // InitArray
    case 0x43: {                                                  // InitObject
      const std::uint32_t n = popCount();
      // Each property is a name and a value, so n entries are dropped twice; three properties take
      // six values.
      drop(n);
      drop(n);
      push(Undefined{});
      return true;
    }
    case 0x2C: {  // ImplementsOp: constructor, count, interfaces
      pop();
      drop(popCount());
      return true;
    }
    case 0x9B:    // DefineFunction: the body follows; skip it
    case 0x8E: {  // DefineFunction2
      const std::string name = data.string();
      if (action.data.size() < 2) return false;
      // The body's length is the last two bytes of the action's data, whatever parameters come
      // before it: 10 01 means 272 bytes. Skipping the body matters, since its actions would
      // otherwise run as part of this block.
      const std::size_t body = action.data[action.data.size() - 2] | (action.data[action.data.size() - 1] << 8);
      if (pc + body > code.size()) return false;
      pc += body;
      // A function without a name is an expression whose value stays on the stack; a named one
      // leaves nothing there.
      if (name.empty()) push(Undefined{});
      return true;
    }
    case 0x94: {  // With: skip the block
      pop();
      const std::size_t body = data.u16();
      if (pc + body > code.size()) return false;
      pc += body;
      return true;
    }
    case 0x8F: {  // Try: skip try, catch and finally blocks
      data.u8();
      // Three lengths follow the flags byte, and their sum is skipped in one step, so the guarded
      // code does not run either. Widening the first makes the whole sum a size_t.
      const std::size_t body = std::size_t{data.u16()} + data.u16() + data.u16();
      if (pc + body > code.size()) return false;
      pc += body;
      return true;
    }
    default: return true;  // no stack use (or unknown): stepped over
  }
}

}  // namespace

// Uses a new runner for each block, so stack, registers, constants and a changed target do not
// carry over into the next one.
void runActionBlock(TimelineEngine& engine, const std::shared_ptr<Timeline>& self,
                    std::span<const std::uint8_t> code) {
  ActionRunner(engine, self).run(code);
}

}  // namespace tarnwick::swf
