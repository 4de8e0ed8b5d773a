/*
 * Assembles a complete uncompressed bitmap in memory and passes it to WriteAll in one call, so an
 * exception before that point leaves the output untouched. Sizes and offsets are worked out first
 * because the headers state them ahead of the data. The os2 option selects a shorter header and
 * smaller colour table entries.
 */
#include "imaging/bmp_writer.h"

#include <optional>
#include <stdexcept>

#include "imaging/byte_buffer.h"

namespace tarnwick::imaging {

void WriteBmp(std::FILE* out, const Picture& source, const BmpOptions& options) {
  // Owns the converted copy for as long as picture refers to it.
  std::optional<Picture> without_alpha;
  if (source.bitsPerPixel() == 32) without_alpha = source.toBgr24();
  const Picture& picture = without_alpha ? *without_alpha : source;
  // The OS/2 header stores width and height in 16 bits, so 65535 is the largest value it can hold.
  if (options.os2 && (picture.width() > 0xFFFF || picture.height() > 0xFFFF)) {
    throw std::runtime_error("picture too large for an OS/2 bitmap");
  }
  const int bits = picture.bitsPerPixel();
  // The table is written at full length for the depth, 16 entries at 4 bits, even when the palette
  // is shorter.
  const std::uint32_t colours = picture.isIndexed() ? 1u << bits : 0;
  const std::uint32_t entry_size = options.os2 ? 3 : 4;
  const std::uint32_t header_size = options.os2 ? 12 : 40;
  // Rows are padded to a multiple of four bytes: a stride of 10 becomes 13, and clearing the low
  // two bits gives 12.
  const std::size_t row_size = (picture.stride() + 3) & ~std::size_t{3};
  const auto image_size = static_cast<std::uint32_t>(row_size * static_cast<std::size_t>(picture.height()));
  // An 8-bit Windows bitmap has its pixels at 14 + 40 + 256 * 4 = 1078, an OS/2 one at 14 + 12 +
  // 256 * 3 = 794.
  const std::uint32_t offset = 14 + header_size + colours * entry_size;

  ByteBuffer b;
  b.text("BM");                // type
  b.le32(offset + image_size);  // file size
  b.le32(0);                   // reserved
  b.le32(offset);              // pixel offset
  b.le32(header_size);         // header size
  if (options.os2) {
    b.le16(static_cast<unsigned>(picture.width()));   // width
    b.le16(static_cast<unsigned>(picture.height()));  // height
    b.le16(1);                                        // planes
    b.le16(static_cast<unsigned>(bits));              // bit count
  } else {
    b.le32(static_cast<std::uint32_t>(picture.width()));   // width
    b.le32(static_cast<std::uint32_t>(picture.height()));  // height (bottom-up)
    b.le16(1);                                             // planes
    b.le16(static_cast<unsigned>(bits));                   // bit count
    b.le32(0);                                             // compression: none
    b.le32(image_size);                                    // image size
    b.le32(2835);                                          // horizontal pixels per metre (72 dpi)
    b.le32(2835);                                          // vertical pixels per metre
    b.le32(colours);                                       // colours used
    b.le32(0);                                             // important colours: all
  }
  for (std::uint32_t i = 0; i < colours; ++i) {  // colour table, black beyond the palette
    const Rgb c = i < picture.palette().size() ? picture.palette()[i] : Rgb{};
    b.u8(c.b);
    b.u8(c.g);
    b.u8(c.r);
    if (!options.os2) b.u8(0);
  }
  for (int y = picture.height() - 1; y >= 0; --y) {  // rows, bottom first
    b.append(picture.row(y));
    b.zeros(row_size - picture.stride());
  }
  WriteAll(out, b.bytes());
}

}  // namespace tarnwick::imaging
