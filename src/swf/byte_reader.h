// Bounds-checked reading of SWF data: little-endian integers, bit fields
// (most significant bit first) and the basic records. Every read past the
// end throws ParseError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "swf/geometry.h"

namespace tarnwick::swf {

class ParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return data_.size() - pos_; }
  bool atEnd() const { return pos_ >= data_.size(); }
  std::span<const std::uint8_t> data() const { return data_; }
  void seek(std::size_t position);

  std::uint8_t u8();
  std::uint16_t u16();
  std::uint32_t u32();
  std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
  std::int32_t s32() { return static_cast<std::int32_t>(u32()); }
  float f32();
  double fixed8() { return s16() / 256.0; }
  double fixed16() { return s32() / 65536.0; }
  std::span<const std::uint8_t> bytes(std::size_t n);
  std::span<const std::uint8_t> rest() { return bytes(remaining()); }
  void skip(std::size_t n) { bytes(n); }
  // A NUL-terminated string (the NUL is consumed, not returned).
  std::string string();

  // Bit fields; a byte-sized read first drops the unread bits of the
  // current byte.
  std::uint32_t ub(int n);
  std::int32_t sb(int n);
  double fb(int n) { return sb(n) / 65536.0; }
  bool flag() { return ub(1) != 0; }
  void align() { bits_left_ = 0; }

  Rect rect();
  Matrix matrix();
  ColorTransform colorTransform(bool with_alpha);
  Rgba rgb();
  Rgba rgba();

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  std::uint32_t bit_buffer_ = 0;
  int bits_left_ = 0;
};

}  // namespace tarnwick::swf
