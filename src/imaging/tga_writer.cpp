#include "imaging/tga_writer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "imaging/byte_buffer.h"

namespace tarnwick::imaging {
namespace {

// One row as Targa pixels: grey or index bytes, or B,G,R(,A).
std::vector<std::uint8_t> PixelRow(const Picture& picture, int y) {
  const int bits = picture.bitsPerPixel();
  if (bits >= 24) {
    const auto row = picture.row(y);
    return {row.begin(), row.end()};
  }
  std::vector<std::uint8_t> out(static_cast<std::size_t>(picture.width()));
  for (int x = 0; x < picture.width(); ++x) {
    if (bits == 1) {
      const Rgb c = picture.colorAt(x, y);
      out[static_cast<std::size_t>(x)] = 77 * c.r + 150 * c.g + 29 * c.b > 32512 ? 255 : 0;
    } else {
      out[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(picture.indexAt(x, y));
    }
  }
  return out;
}

// Run-length packets: a run of 2 or more equal pixels becomes a run packet,
// everything else raw packets; at most 128 pixels per packet.
void Compress(ByteBuffer& b, const std::vector<std::uint8_t>& row, int pixel_size) {
  const int width = static_cast<int>(row.size()) / pixel_size;
  auto same = [&](int i, int j) {
    return std::memcmp(&row[static_cast<std::size_t>(i * pixel_size)], &row[static_cast<std::size_t>(j * pixel_size)],
                       static_cast<std::size_t>(pixel_size)) == 0;
  };
  auto pixels = [&](int first, int count) {
    b.append(std::span(row).subspan(static_cast<std::size_t>(first * pixel_size),
                                    static_cast<std::size_t>(count * pixel_size)));
  };
  int x = 0;
  while (x < width) {
    int run = 1;
    while (x + run < width && run < 128 && same(x, x + run)) ++run;
    if (run >= 2) {
      b.u8(0x80 | static_cast<unsigned>(run - 1));
      pixels(x, 1);
      x += run;
      continue;
    }
    int raw = 1;
    while (x + raw < width && raw < 128 && !(x + raw + 1 < width && same(x + raw, x + raw + 1))) ++raw;
    b.u8(static_cast<unsigned>(raw - 1));
    pixels(x, raw);
    x += raw;
  }
}

}  // namespace

void WriteTga(std::FILE* out, const Picture& picture, const TgaOptions& options) {
  if (picture.width() > 0xFFFF || picture.height() > 0xFFFF) {
    throw std::runtime_error("picture too large for a Targa file");
  }
  const int bits = picture.bitsPerPixel();
  const bool mapped = bits == 4 || bits == 8;
  const unsigned map_length = mapped ? 1u << bits : 0;
  const unsigned type = (bits == 1 ? 3 : mapped ? 1 : 2) + (options.compressed ? 8 : 0);
  const int pixel_size = bits >= 24 ? bits / 8 : 1;

  ByteBuffer b;
  b.u8(0);                                              // ID length
  b.u8(mapped ? 1 : 0);                                 // colour map type
  b.u8(type);                                           // image type
  b.le16(0);                                            // first map entry
  b.le16(map_length);                                   // map length
  b.u8(mapped ? 24 : 0);                                // map entry size
  b.le16(0);                                            // x origin
  b.le16(0);                                            // y origin
  b.le16(static_cast<unsigned>(picture.width()));       // width
  b.le16(static_cast<unsigned>(picture.height()));      // height
  b.u8(static_cast<unsigned>(pixel_size * 8));          // pixel depth
  b.u8((bits == 32 ? 8 : 0) | 0x20);                    // descriptor: alpha bits, top row first
  for (unsigned i = 0; i < map_length; ++i) {           // colour map
    const Rgb c = i < picture.palette().size() ? picture.palette()[i] : Rgb{};
    b.u8(c.b);
    b.u8(c.g);
    b.u8(c.r);
  }
  for (int y = 0; y < picture.height(); ++y) {          // image data
    const std::vector<std::uint8_t> row = PixelRow(picture, y);
    if (options.compressed) {
      Compress(b, row, pixel_size);
    } else {
      b.append(row);
    }
  }
  b.le32(0);                                            // extension area offset: none
  b.le32(0);                                            // developer area offset: none
  b.text("TRUEVISION-XFILE.");                          // signature
  b.u8(0);
  WriteAll(out, b.bytes());
}

}  // namespace tarnwick::imaging
