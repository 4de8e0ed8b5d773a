/*
 * Turns raw bytes into numbers, strings and small bit-packed records. Fixed-size reads go through
 * bytes(), which checks the length and advances pos_; bit fields go through ub(), which holds the
 * current byte in bit_buffer_ and its count of unread bits in bits_left_. pos_ never passes the
 * end of the data, so remaining() cannot wrap.
 */
#include "swf/byte_reader.h"

#include <bit>
#include <cstring>

namespace tarnwick::swf {

void ByteReader::seek(std::size_t position) {
  if (position > data_.size()) throw ParseError("seek past the end of the data");
  pos_ = position;
  bits_left_ = 0;
}

std::span<const std::uint8_t> ByteReader::bytes(std::size_t n) {
  align();
  // Comparing n with remaining(), not pos_ + n with the size, keeps a huge n from overflowing. The
  // result is a view, valid only while the underlying buffer lives.
  if (n > remaining()) throw ParseError("unexpected end of data");
  auto out = data_.subspan(pos_, n);
  pos_ += n;
  return out;
}

std::uint8_t ByteReader::u8() { return bytes(1)[0]; }

std::uint16_t ByteReader::u16() {
  auto b = bytes(2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t ByteReader::u32() {
  auto b = bytes(4);
  // Widened before shifting, since a byte promotes to signed int and 24 places could overflow it.
  return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
         (std::uint32_t{b[3]} << 24);
}

float ByteReader::f32() { return std::bit_cast<float>(u32()); }

std::string ByteReader::string() {
  align();
  const auto* begin = data_.data() + pos_;
  const void* nul = std::memchr(begin, 0, remaining());
  if (!nul) throw ParseError("unterminated string");
  const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - begin);
  std::string out(reinterpret_cast<const char*>(begin), length);
  pos_ += length + 1;
  return out;
}

std::uint32_t ByteReader::ub(int n) {
  std::uint32_t value = 0;
  for (int i = 0; i < n; ++i) {
    if (bits_left_ == 0) {
      if (pos_ >= data_.size()) throw ParseError("unexpected end of data");
      bit_buffer_ = data_[pos_++];
      bits_left_ = 8;
    }
    --bits_left_;
    // From byte 0xB4 (10110100), ub(3) gives 101 = 5 and a following ub(5) gives 10100 = 20.
    value = (value << 1) | ((bit_buffer_ >> bits_left_) & 1u);
  }
  return value;
}

std::int32_t ByteReader::sb(int n) {
  std::uint32_t v = ub(n);
  // Copies the sign bit upwards: five bits 11110 read as 30 and become -2. Width 32 needs no
  // filling, and shifting by 32 would be undefined.
  if (n > 0 && n < 32 && (v & (std::uint32_t{1} << (n - 1)))) v |= ~std::uint32_t{0} << n;
  return static_cast<std::int32_t>(v);
}

Rect ByteReader::rect() {
  align();
  const int n = static_cast<int>(ub(5));
  Rect r;
  r.xmin = sb(n);
  r.xmax = sb(n);
  r.ymin = sb(n);
  r.ymax = sb(n);
  align();
  return r;
}

Matrix ByteReader::matrix() {
  align();
  Matrix m;
  if (flag()) {
    const int n = static_cast<int>(ub(5));
    m.a = fb(n);
    m.d = fb(n);
  }
  if (flag()) {
    const int n = static_cast<int>(ub(5));
    m.b = fb(n);
    m.c = fb(n);
  }
  const int n = static_cast<int>(ub(5));
  m.tx = sb(n);
  m.ty = sb(n);
  align();
  return m;
}

ColorTransform ByteReader::colorTransform(bool with_alpha) {
  align();
  ColorTransform cx;
  // The add flag comes first, yet the multipliers are stored before the addends.
  const bool has_add = flag();
  const bool has_mult = flag();
  const int n = static_cast<int>(ub(4));
  if (has_mult) {
    cx.r_mult = sb(n) / 256.0;
    cx.g_mult = sb(n) / 256.0;
    cx.b_mult = sb(n) / 256.0;
    if (with_alpha) cx.a_mult = sb(n) / 256.0;
  }
  if (has_add) {
    cx.r_add = sb(n);
    cx.g_add = sb(n);
    cx.b_add = sb(n);
    if (with_alpha) cx.a_add = sb(n);
  }
  align();
  return cx;
}

Rgba ByteReader::rgb() {
  auto b = bytes(3);
  return {b[0], b[1], b[2], 255};
}

Rgba ByteReader::rgba() {
  auto b = bytes(4);
  return {b[0], b[1], b[2], b[3]};
}

}  // namespace tarnwick::swf
