/*
 * Splits byte code into actions and reads the operands in an action's data. A caller walks a block
 * by passing next back as at until decodeAction returns false, at the end or on an action that is
 * cut short. DataReader does not stop at a short read: it yields zeros and clears ok_.
 */
#include "swf/avm1/actions.h"

#include <bit>
#include <cstring>

namespace tarnwick::swf::avm1 {

bool decodeAction(std::span<const std::uint8_t> code, std::size_t at, Action& action) {
  if (at >= code.size()) return false;
  action.code = code[at];
  action.data = {};
  action.next = at + 1;
  // These codes carry a 16-bit little-endian length: with length 5 at offset 10, the data starts
  // at 13 and next is 18.
  if (action.code >= 0x80) {
    if (at + 3 > code.size()) return false;
    const std::size_t length = code[at + 1] | (code[at + 2] << 8);
    if (at + 3 + length > code.size()) return false;
    action.data = code.subspan(at + 3, length);
    action.next = at + 3 + length;
  }
  return true;
}

std::uint8_t DataReader::u8() {
  if (at_ >= data_.size()) {
    ok_ = false;
    return 0;
  }
  return data_[at_++];
}

std::uint16_t DataReader::u16() {
  const std::uint16_t lo = u8();
  return static_cast<std::uint16_t>(lo | (u8() << 8));
}

std::uint32_t DataReader::u32() {
  const std::uint32_t lo = u16();
  return lo | (static_cast<std::uint32_t>(u16()) << 16);
}

float DataReader::f32() { return std::bit_cast<float>(u32()); }

double DataReader::f64() {
  // The high half comes first although each half is little-endian, so the order of these two reads
  // matters.
  const std::uint64_t high = u32();
  const std::uint64_t low = u32();
  return std::bit_cast<double>((high << 32) | low);
}

std::string DataReader::string() {
  std::string s;
  while (at_ < data_.size() && data_[at_] != 0) s.push_back(static_cast<char>(data_[at_++]));
  if (at_ < data_.size()) {
    ++at_;
  } else {
    ok_ = false;
  }
  return s;
}

}  // namespace tarnwick::swf::avm1
