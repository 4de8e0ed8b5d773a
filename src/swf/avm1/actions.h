// Decoding of action byte code: one action at a time, every read bounds
// checked, so a damaged block ends instead of reading past its bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarnwick::swf::avm1 {

enum Op : std::uint8_t {
  kEnd = 0x00, kNextFrame = 0x04, kPrevFrame = 0x05, kPlay = 0x06, kStop = 0x07, kToggleQuality = 0x08,
  kStopSounds = 0x09, kAdd = 0x0A, kSubtract = 0x0B, kMultiply = 0x0C, kDivide = 0x0D, kEquals = 0x0E,
  kLess = 0x0F, kAnd = 0x10, kOr = 0x11, kNot = 0x12, kStringEquals = 0x13, kStringLength = 0x14,
  kStringExtract = 0x15, kPop = 0x17, kToInteger = 0x18, kGetVariable = 0x1C, kSetVariable = 0x1D,
  kSetTarget2 = 0x20, kStringAdd = 0x21, kGetProperty = 0x22, kSetProperty = 0x23, kCloneSprite = 0x24,
  kRemoveSprite = 0x25, kTrace = 0x26, kStartDrag = 0x27, kEndDrag = 0x28, kStringLess = 0x29, kThrow = 0x2A,
  kCastOp = 0x2B, kImplementsOp = 0x2C, kFsCommand2 = 0x2D, kRandomNumber = 0x30, kMbStringLength = 0x31,
  kCharToAscii = 0x32, kAsciiToChar = 0x33, kGetTime = 0x34, kMbStringExtract = 0x35, kMbCharToAscii = 0x36,
  kMbAsciiToChar = 0x37, kDelete = 0x3A, kDelete2 = 0x3B, kDefineLocal = 0x3C, kCallFunction = 0x3D,
  kReturn = 0x3E, kModulo = 0x3F, kNewObject = 0x40, kDefineLocal2 = 0x41, kInitArray = 0x42,
  kInitObject = 0x43, kTypeOf = 0x44, kTargetPath = 0x45, kEnumerate = 0x46, kAdd2 = 0x47, kLess2 = 0x48,
  kEquals2 = 0x49, kToNumber = 0x4A, kToString = 0x4B, kPushDuplicate = 0x4C, kStackSwap = 0x4D,
  kGetMember = 0x4E, kSetMember = 0x4F, kIncrement = 0x50, kDecrement = 0x51, kCallMethod = 0x52,
  kNewMethod = 0x53, kInstanceOf = 0x54, kEnumerate2 = 0x55, kBitAnd = 0x60, kBitOr = 0x61, kBitXor = 0x62,
  kBitLShift = 0x63, kBitRShift = 0x64, kBitURShift = 0x65, kStrictEquals = 0x66, kGreater = 0x67,
  kStringGreater = 0x68, kExtends = 0x69, kGotoFrame = 0x81, kGetUrl = 0x83, kStoreRegister = 0x87,
  kConstantPool = 0x88, kWaitForFrame = 0x8A, kSetTarget = 0x8B, kGotoLabel = 0x8C, kWaitForFrame2 = 0x8D,
  kDefineFunction2 = 0x8E, kTry = 0x8F, kWith = 0x94, kPush = 0x96, kJump = 0x99, kGetUrl2 = 0x9A,
  kDefineFunction = 0x9B, kIf = 0x9D, kCall = 0x9E, kGotoFrame2 = 0x9F,
};

struct Action {
  std::uint8_t code = 0;
  std::span<const std::uint8_t> data;  // codes from 0x80 up
  std::size_t next = 0;                // offset of the following action
};

// Reads the action at `at`; false at the end of the code or when the
// action does not fit.
bool decodeAction(std::span<const std::uint8_t> code, std::size_t at, Action& action);

// Little-endian reads of an action's data; past the end they give zeros
// and ok() turns false.
class DataReader {
 public:
  explicit DataReader(std::span<const std::uint8_t> data) : data_(data) {}
  std::uint8_t u8();
  std::uint16_t u16();
  std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32();
  float f32();
  // The byte code's doubles store their high word first.
  double f64();
  std::string string();
  bool atEnd() const { return at_ >= data_.size(); }
  bool ok() const { return ok_; }
  std::size_t position() const { return at_; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace tarnwick::swf::avm1
