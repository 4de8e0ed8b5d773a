/*
 * Stores pixels in one contiguous byte buffer and reads, writes and converts them at five depths.
 * The constructor fixes size, depth and stride, and the accessors compute offsets from these
 * without checking coordinates, so callers must keep x and y inside the picture. Conversions build
 * a new picture row by row, mostly through colorAt, which hides the difference between indexed and
 * direct colour.
 */
#include "picture.h"

#include <stdexcept>
#include <string>

namespace tarnwick {

bool Picture::IsValidDepth(int bits_per_pixel) {
  switch (bits_per_pixel) {
    case 1: case 4: case 8: case 24: case 32: return true;
    default: return false;
  }
}

Picture::Picture(int width, int height, int bits_per_pixel) {
  if (!IsValidDepth(bits_per_pixel)) {
    throw std::invalid_argument("unsupported picture depth: " + std::to_string(bits_per_pixel));
  }
  if (width < 0 || height < 0) {
    throw std::invalid_argument("negative picture size");
  }
  // The product is formed in 64 bits because two int sizes can overflow 32: 65536 x 65536 is 2^32,
  // well above the limit of 2^28.
  if (std::int64_t{width} * height > kMaxPixels) {
    throw std::length_error("picture too large: " + std::to_string(width) + " x " +
                            std::to_string(height));
  }
  width_ = width;
  height_ = height;
  bits_ = bits_per_pixel;
  // Rounds up to whole bytes: 10 pixels at 1 bit need (10 + 7) / 8 = 2 bytes, 5 pixels at 4 bits
  // need (20 + 7) / 8 = 3.
  stride_ = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits_per_pixel) + 7) / 8;
  pixels_.assign(stride_ * static_cast<std::size_t>(height), 0);
}

std::span<std::uint8_t> Picture::row(int y) {
  // The span points into pixels_, so it must not be used after the picture is destroyed or
  // assigned to.
  return std::span<std::uint8_t>(pixels_).subspan(static_cast<std::size_t>(y) * stride_, stride_);
}

std::span<const std::uint8_t> Picture::row(int y) const {
  return std::span<const std::uint8_t>(pixels_).subspan(static_cast<std::size_t>(y) * stride_,
                                                        stride_);
}

void Picture::setPalette(std::vector<Rgb> palette) {
  if (!isIndexed()) throw std::invalid_argument("a picture above 8 bits has no colour table");
  if (palette.size() > (std::size_t{1} << bits_)) {
    throw std::invalid_argument("colour table longer than the depth allows");
  }
  palette_ = std::move(palette);
}

int Picture::indexAt(int x, int y) const {
  const std::uint8_t* r = pixels_.data() + static_cast<std::size_t>(y) * stride_;
  switch (bits_) {
    // For x = 10 this reads byte 1 and shifts by 7 - 2 = 5, as the leftmost pixel sits in the top
    // bit.
    case 1: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (r[x >> 1] & 0x0F) : (r[x >> 1] >> 4);
    case 8: return r[x];
    default: throw std::logic_error("indexAt on a picture without colour table");
  }
}

// Below 8 bits several pixels share a byte, so the neighbours' bits are kept. An index too large
// for the depth loses its high bits: 0x1F at 4 bits is stored as 0xF.
void Picture::setIndex(int x, int y, int index) {
  std::uint8_t* r = pixels_.data() + static_cast<std::size_t>(y) * stride_;
  switch (bits_) {
    case 1: {
      const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
      r[x >> 3] = static_cast<std::uint8_t>((index & 1) ? (r[x >> 3] | mask) : (r[x >> 3] & ~mask));
      break;
    }
    case 4: {
      std::uint8_t& b = r[x >> 1];
      b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (index & 0x0F))
                  : static_cast<std::uint8_t>((b & 0x0F) | ((index & 0x0F) << 4));
      break;
    }
    case 8: r[x] = static_cast<std::uint8_t>(index); break;
    default: throw std::logic_error("setIndex on a picture without colour table");
  }
}

Rgb Picture::colorAt(int x, int y) const {
  if (isIndexed()) {
    const auto i = static_cast<std::size_t>(indexAt(x, y));
    // The table may be shorter than 2^bits or not set at all, so the index is checked before use.
    return i < palette_.size() ? palette_[i] : Rgb{};
  }
  const std::uint8_t* p =
      pixels_.data() + static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x) * (bits_ / 8);
  return Rgb{p[2], p[1], p[0]};
}

Picture Picture::toBgr24() const {
  if (bits_ == 24) return *this;
  Picture out(width_, height_, 24);
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* d = out.row(y).data();
    // Both layouts start with blue, green, red, so the bytes are copied directly and the fourth
    // one is skipped.
    if (bits_ == 32) {
      const std::uint8_t* s = row(y).data();
      for (int x = 0; x < width_; ++x, s += 4, d += 3) {
        d[0] = s[0]; d[1] = s[1]; d[2] = s[2];
      }
      continue;
    }
    for (int x = 0; x < width_; ++x, d += 3) {
      const Rgb c = colorAt(x, y);
      d[0] = c.b; d[1] = c.g; d[2] = c.r;
    }
  }
  return out;
}

Picture Picture::toBgra32() const {
  if (bits_ == 32) return *this;
  Picture out(width_, height_, 32);
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* d = out.row(y).data();
    for (int x = 0; x < width_; ++x, d += 4) {
      // Only depths without alpha get here, because 32-bit pictures were returned as a copy above.
      const Rgb c = colorAt(x, y);
      d[0] = c.b; d[1] = c.g; d[2] = c.r; d[3] = 0xFF;
    }
  }
  return out;
}

}  // namespace tarnwick
