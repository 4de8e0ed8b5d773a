/*
 * Assembles an icon file in memory: a 6-byte header, one 16-byte directory entry for each image,
 * then the image bitmaps in the same order. WriteIco validates and encodes the images first, since
 * the directory needs the size of each bitmap, and writes to the file only at the end, so a
 * rejected image leaves the output untouched. ImageData lays out a single bitmap and asks
 * Transparent for each bit of its mask.
 */
#include "imaging/ico_writer.h"

#include <stdexcept>
#include <vector>

#include "imaging/byte_buffer.h"

namespace tarnwick::imaging {
namespace {

// Rounds up to a multiple of 4, the row alignment of Windows bitmaps: 5 becomes 8 and 8 stays 8.
std::size_t Padded(std::size_t bytes) { return (bytes + 3) & ~std::size_t{3}; }

void Validate(const IconImage& image) {
  const Picture& c = image.colours;
  if (c.width() < 1 || c.height() < 1 || c.width() > 256 || c.height() > 256) {
    throw std::invalid_argument("an icon image is 1 to 256 pixels on each side");
  }
  if (c.bitsPerPixel() != 4 && c.bitsPerPixel() != 8 && c.bitsPerPixel() != 32) {
    throw std::invalid_argument("an icon image has 4, 8 or 32 bits per pixel");
  }
  if (!image.mask.empty() &&
      (image.mask.bitsPerPixel() != 1 || image.mask.width() != c.width() || image.mask.height() != c.height())) {
    throw std::invalid_argument("an icon mask is a 1-bit picture of the image's size");
  }
}

// A mask, when present, decides alone, even for 32-bit images. Without one, only a 32-bit pixel
// whose fourth byte, the alpha, is exactly 0 counts as transparent; partly transparent pixels do
// not.
bool Transparent(const IconImage& image, int x, int y) {
  if (!image.mask.empty()) return image.mask.indexAt(x, y) == 1;
  return image.colours.bitsPerPixel() == 32 && image.colours.row(y)[4 * static_cast<std::size_t>(x) + 3] == 0;
}

// The bitmap of one image: header, colour table, colour rows, mask rows.
ByteBuffer ImageData(const IconImage& image) {
  const Picture& c = image.colours;
  const int bits = c.bitsPerPixel();
  // A 4-bit image gets 16 table entries and an 8-bit image 256, while 32 bits need no table.
  const std::uint32_t colours = bits <= 8 ? 1u << bits : 0;
  const std::size_t xor_row = Padded(c.stride());
  // The mask takes one bit a pixel whatever the colour depth: a width of 33 needs 5 bytes, padded
  // to 8.
  const std::size_t and_row = Padded((static_cast<std::size_t>(c.width()) + 7) / 8);
  const auto image_size = static_cast<std::uint32_t>((xor_row + and_row) * static_cast<std::size_t>(c.height()));

  ByteBuffer b;
  b.le32(40);                                         // header size
  b.le32(static_cast<std::uint32_t>(c.width()));      // width
  b.le32(static_cast<std::uint32_t>(c.height() * 2)); // height: colours and mask
  b.le16(1);                                          // planes
  b.le16(static_cast<unsigned>(bits));                // bit count
  b.le32(0);                                          // compression: none
  b.le32(image_size);                                 // image size
  b.le32(0);                                          // horizontal resolution
  b.le32(0);                                          // vertical resolution
  b.le32(0);                                          // colours used: all
  b.le32(0);                                          // important colours: all
  for (std::uint32_t i = 0; i < colours; ++i) {       // colour table
    // The table is written at full length because a colours-used field of 0 promises all entries;
    // a shorter palette is filled up with default colours.
    const Rgb p = i < c.palette().size() ? c.palette()[i] : Rgb{};
    b.u8(p.b);
    b.u8(p.g);
    b.u8(p.r);
    b.u8(0);
  }
  for (int y = c.height() - 1; y >= 0; --y) {         // colour rows, bottom first
    b.append(c.row(y));
    b.zeros(xor_row - c.stride());
  }
  std::vector<std::uint8_t> mask(and_row);
  for (int y = c.height() - 1; y >= 0; --y) {         // AND mask rows, bottom first
    std::fill(mask.begin(), mask.end(), 0);
    for (int x = 0; x < c.width(); ++x) {
      // The leftmost pixel is the highest bit, so x = 10 sets 0x20 in byte 1.
      if (Transparent(image, x, y)) mask[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    b.append(mask);
  }
  return b;
}

}  // namespace

void WriteIco(std::FILE* out, std::span<const IconImage> images) {
  if (images.empty() || images.size() > 0xFFFF) throw std::invalid_argument("an icon holds 1 to 65535 images");
  std::vector<ByteBuffer> data;
  for (const IconImage& image : images) {
    Validate(image);
    data.push_back(ImageData(image));
  }
  ByteBuffer b;
  b.le16(0);                                          // reserved
  b.le16(1);                                          // type: icon
  b.le16(static_cast<unsigned>(images.size()));       // image count
  // Offsets count from the start of the file. With two images the first bitmap begins at 6 + 32 =
  // 38, and each later one follows the bitmap before it.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {   // directory entries
    const Picture& c = images[i].colours;
    // The size fields are single bytes, so 256 is stored as 0.
    b.u8(c.width() == 256 ? 0 : static_cast<unsigned>(c.width()));    // width
    b.u8(c.height() == 256 ? 0 : static_cast<unsigned>(c.height()));  // height
    // The colour count is a byte too: 256 colours do not fit and are written as 0, as is the case
    // without a palette.
    b.u8(c.bitsPerPixel() == 4 ? 16 : 0);                              // colour count
    b.u8(0);                                                           // reserved
    b.le16(1);                                                         // planes
    b.le16(static_cast<unsigned>(c.bitsPerPixel()));                   // bit count
    b.le32(static_cast<std::uint32_t>(data[i].size()));                // bytes in resource
    b.le32(offset);                                                    // image offset
    offset += static_cast<std::uint32_t>(data[i].size());
  }
  for (const ByteBuffer& d : data) b.append(d.bytes());  // images
  WriteAll(out, b.bytes());
}

}  // namespace tarnwick::imaging
