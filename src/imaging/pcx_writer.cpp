#include "imaging/pcx_writer.h"

#include <stdexcept>

#include "imaging/byte_buffer.h"

namespace tarnwick::imaging {

std::vector<std::uint8_t> EncodePcx(const Picture& picture) {
  if (!picture.isIndexed()) throw std::invalid_argument("PCX takes an indexed picture");
  // The even row length must fit 16 bits too.
  if (picture.width() < 1 || picture.height() < 1 || picture.width() > 0xFFFE || picture.height() > 0xFFFF) {
    throw std::invalid_argument("picture size out of range for PCX");
  }
  // Every row holds an even number of bytes.
  const unsigned bytes_per_line = (static_cast<unsigned>(picture.width()) + 1) & ~1u;

  ByteBuffer b;
  b.u8(10);                                             // manufacturer: ZSoft
  b.u8(5);                                              // version: 3.0 with palette
  b.u8(1);                                              // encoding: run-length
  b.u8(8);                                              // bits per pixel and plane
  b.le16(0);                                            // x min
  b.le16(0);                                            // y min
  b.le16(static_cast<unsigned>(picture.width() - 1));   // x max
  b.le16(static_cast<unsigned>(picture.height() - 1));  // y max
  b.le16(72);                                           // horizontal dpi
  b.le16(72);                                           // vertical dpi
  b.zeros(48);                                          // 16-colour palette: unused
  b.u8(0);                                              // reserved
  b.u8(1);                                              // planes
  b.le16(bytes_per_line);                               // bytes per line
  b.le16(1);                                            // palette info: colour
  b.le16(0);                                            // screen width
  b.le16(0);                                            // screen height
  b.zeros(54);                                          // filler up to 128 bytes

  std::vector<std::uint8_t> line(bytes_per_line);
  for (int y = 0; y < picture.height(); ++y) {          // image data
    for (int x = 0; x < picture.width(); ++x) line[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(picture.indexAt(x, y));
    for (std::size_t i = 0; i < line.size();) {
      std::size_t run = 1;
      while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
      // A single byte below 0xC0 stands for itself; anything else needs a count.
      if (run > 1 || line[i] >= 0xC0) b.u8(0xC0 | static_cast<unsigned>(run));
      b.u8(line[i]);
      i += run;
    }
  }
  b.u8(0x0C);                                           // palette marker
  for (std::size_t i = 0; i < 256; ++i) {               // palette
    const Rgb c = i < picture.palette().size() ? picture.palette()[i] : Rgb{};
    b.u8(c.r);
    b.u8(c.g);
    b.u8(c.b);
  }
  return std::move(b.bytes());
}

void WritePcx(std::FILE* out, const Picture& picture) { WriteAll(out, EncodePcx(picture)); }

}  // namespace tarnwick::imaging
