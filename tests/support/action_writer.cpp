/*
 * Assembles SWF action records into one byte vector and hands it out with the closing 0 added. The
 * methods lay out an action's data and pass it to raw, which adds the code and length, and they
 * return the writer so that calls chain. Jump offsets and skip counts are written as given, so the
 * caller works them out from the record sizes.
 */
#include "support/action_writer.h"

#include <bit>

namespace tarnwick::swf_writer {
namespace {

// Low byte first, with bits above the sixteenth dropped: 0x1234 becomes 34 12.
void append16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void appendString(std::vector<std::uint8_t>& out, const std::string& s) {
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}

}  // namespace

ActionWriter& ActionWriter::raw(std::uint8_t code, const std::vector<std::uint8_t>& data) {
  code_.push_back(code);
  // Codes below 0x80 have no length field, so data given with one is dropped. gotoFrame(5) takes
  // the other path and yields 81 02 00 05 00.
  if (code >= 0x80) {
    append16(code_, static_cast<std::uint32_t>(data.size()));
    code_.insert(code_.end(), data.begin(), data.end());
  }
  return *this;
}

ActionWriter& ActionWriter::append(const ActionWriter& other) {
  code_.insert(code_.end(), other.code_.begin(), other.code_.end());
  return *this;
}

// The first data byte of a 0x96 push names the value's type, here 3, and the operand that follows
// must match it.
ActionWriter& ActionWriter::pushUndefined() { return raw(0x96, {3}); }
ActionWriter& ActionWriter::pushRegister(std::uint8_t index) { return raw(0x96, {4, index}); }

ActionWriter& ActionWriter::defineFunction(const std::string& name, const std::vector<std::string>& params,
                                           const ActionWriter& body) {
  std::vector<std::uint8_t> code = body.bytes();
  // bytes() ends with a 0 even for an empty body, so there is an element to remove; left in, it
  // would end the enclosing actions early.
  code.pop_back();
  std::vector<std::uint8_t> data;
  appendString(data, name);
  append16(data, static_cast<std::uint32_t>(params.size()));
  for (const std::string& p : params) appendString(data, p);
  append16(data, static_cast<std::uint32_t>(code.size()));
  raw(0x9B, data);
  // The body follows the record and is not counted in its length; its size is the last field of
  // the data instead.
  code_.insert(code_.end(), code.begin(), code.end());
  return *this;
}

ActionWriter& ActionWriter::play() { return raw(0x06); }
ActionWriter& ActionWriter::stop() { return raw(0x07); }
ActionWriter& ActionWriter::nextFrame() { return raw(0x04); }
ActionWriter& ActionWriter::prevFrame() { return raw(0x05); }

ActionWriter& ActionWriter::gotoFrame(std::uint16_t frame) {
  std::vector<std::uint8_t> data;
  append16(data, frame);
  return raw(0x81, data);
}

ActionWriter& ActionWriter::gotoLabel(const std::string& label) {
  std::vector<std::uint8_t> data;
  appendString(data, label);
  return raw(0x8C, data);
}

ActionWriter& ActionWriter::setTarget(const std::string& path) {
  std::vector<std::uint8_t> data;
  appendString(data, path);
  return raw(0x8B, data);
}

ActionWriter& ActionWriter::setTarget2() { return raw(0x20); }

ActionWriter& ActionWriter::gotoFrame2(bool play) { return raw(0x9F, {static_cast<std::uint8_t>(play ? 1 : 0)}); }

ActionWriter& ActionWriter::waitForFrame(std::uint16_t frame, std::uint8_t skip) {
  std::vector<std::uint8_t> data;
  append16(data, frame);
  data.push_back(skip);
  return raw(0x8A, data);
}

ActionWriter& ActionWriter::constantPool(const std::vector<std::string>& constants) {
  std::vector<std::uint8_t> data;
  append16(data, static_cast<std::uint32_t>(constants.size()));
  for (const auto& c : constants) appendString(data, c);
  return raw(0x88, data);
}

ActionWriter& ActionWriter::pushString(const std::string& s) {
  std::vector<std::uint8_t> data{0};
  appendString(data, s);
  return raw(0x96, data);
}

ActionWriter& ActionWriter::pushNumber(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  std::vector<std::uint8_t> data{6};
  // The high four bytes go before the low four, each half low byte first. 1.0 is
  // 0x3FF0000000000000 and becomes 00 00 F0 3F 00 00 00 00.
  for (int i = 4; i < 8; ++i) data.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  return raw(0x96, data);
}

ActionWriter& ActionWriter::pushInteger(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  return raw(0x96, {7, static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                    static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)});
}

ActionWriter& ActionWriter::pushConstant(std::uint8_t index) { return raw(0x96, {8, index}); }

ActionWriter& ActionWriter::jump(std::int16_t offset) {
  std::vector<std::uint8_t> data;
  // The cast keeps the two's complement bits, so -5 becomes FB FF. Offsets count from the end of
  // this five-byte record, so -5 jumps back to the jump itself.
  append16(data, static_cast<std::uint16_t>(offset));
  return raw(0x99, data);
}

ActionWriter& ActionWriter::ifTrue(std::int16_t offset) {
  std::vector<std::uint8_t> data;
  append16(data, static_cast<std::uint16_t>(offset));
  return raw(0x9D, data);
}

std::vector<std::uint8_t> ActionWriter::bytes() const {
  // Works on a copy, so the writer can take more actions after this call.
  std::vector<std::uint8_t> out = code_;
  out.push_back(0);
  return out;
}

}  // namespace tarnwick::swf_writer
