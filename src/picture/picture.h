// A raster picture: rows from the top, 1, 4, 8, 24 or 32 bits per pixel.
//
// Layout of one row (stride() bytes, no padding beyond the last whole byte):
//   1 bit   eight pixels per byte, the leftmost in the most significant bit
//   4 bits  two pixels per byte, the leftmost in the high nibble
//   8 bits  one colour index per byte
//   24 bits blue, green, red
//   32 bits blue, green, red, alpha (straight, not premultiplied)
// Pictures of 8 bits or less carry a colour table of at most 2^bits entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tarnwick {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Picture {
 public:
  // Largest number of pixels one picture may hold (guards allocations made
  // from sizes that come from files).
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

  Picture() = default;
  // A zero-filled picture. Throws std::invalid_argument for a depth other than
  // 1, 4, 8, 24, 32 or a negative size, std::length_error beyond kMaxPixels.
  Picture(int width, int height, int bits_per_pixel);

  static bool IsValidDepth(int bits_per_pixel);

  int width() const { return width_; }
  int height() const { return height_; }
  int bitsPerPixel() const { return bits_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  bool isIndexed() const { return bits_ <= 8; }
  std::size_t stride() const { return stride_; }

  std::span<std::uint8_t> row(int y);
  std::span<const std::uint8_t> row(int y) const;
  std::span<std::uint8_t> bytes() { return pixels_; }
  std::span<const std::uint8_t> bytes() const { return pixels_; }

  // The colour table of an indexed picture. setPalette throws
  // std::invalid_argument for a table longer than 2^bits or on a picture of
  // more than 8 bits.
  const std::vector<Rgb>& palette() const { return palette_; }
  void setPalette(std::vector<Rgb> palette);

  // Colour index of one pixel of an indexed picture.
  int indexAt(int x, int y) const;
  void setIndex(int x, int y, int index);

  // Colour of one pixel at any depth; an index outside the table reads as black.
  Rgb colorAt(int x, int y) const;

  // The picture at 24 bits (alpha of a 32-bit picture is dropped).
  Picture toBgr24() const;
  // The picture at 32 bits; pictures without alpha become opaque.
  Picture toBgra32() const;

  friend bool operator==(const Picture&, const Picture&) = default;

 private:
  int width_ = 0;
  int height_ = 0;
  int bits_ = 24;
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::vector<Rgb> palette_;
};

}  // namespace tarnwick
