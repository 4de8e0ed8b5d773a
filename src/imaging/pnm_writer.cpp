/*
 * Builds a binary anymap in memory and hands it to WriteAll in one piece. WritePnm settles Anymap
 * through AnymapKind first, since header and pixel packing both follow from the final kind. Pixels
 * come through colorAt, so indexed and true-colour pictures share one path.
 */
#include "imaging/pnm_writer.h"

#include <algorithm>
#include <string>

#include "imaging/byte_buffer.h"

namespace tarnwick::imaging {
namespace {

// The weights add up to 256, so white gives 255 * 256 >> 8 = 255 and the result fits a byte.
int Luminance(Rgb c) { return (77 * c.r + 150 * c.g + 29 * c.b) >> 8; }

}  // namespace

PnmKind AnymapKind(const Picture& picture) {
  if (picture.bitsPerPixel() == 1) return PnmKind::Bitmap;
  if (picture.isIndexed() && std::all_of(picture.palette().begin(), picture.palette().end(),
                                         [](Rgb c) { return c.r == c.g && c.g == c.b; })) {
    return PnmKind::Greymap;
  }
  return PnmKind::Pixmap;
}

void WritePnm(std::FILE* out, const Picture& picture, PnmKind kind) {
  if (kind == PnmKind::Anymap) kind = AnymapKind(picture);
  const char* magic = kind == PnmKind::Bitmap ? "P4" : kind == PnmKind::Greymap ? "P5" : "P6";
  ByteBuffer b;
  b.text(std::string(magic) + "\n" + std::to_string(picture.width()) + " " + std::to_string(picture.height()) +
         "\n");
  if (kind != PnmKind::Bitmap) b.text("255\n");
  for (int y = 0; y < picture.height(); ++y) {
    unsigned bits = 0;
    int filled = 0;
    for (int x = 0; x < picture.width(); ++x) {
      const Rgb c = picture.colorAt(x, y);
      switch (kind) {
        case PnmKind::Bitmap:
          // 32512 is 127 * 256: a weighted sum above it becomes 0 (white), any other 1 (black).
          bits = (bits << 1) | (77 * c.r + 150 * c.g + 29 * c.b > 32512 ? 0u : 1u);
          if (++filled == 8) {
            b.u8(bits);
            bits = 0;
            filled = 0;
          }
          break;
        case PnmKind::Greymap:
          b.u8(static_cast<unsigned>(Luminance(c)));
          break;
        default:
          b.u8(c.r);
          b.u8(c.g);
          b.u8(c.b);
          break;
      }
    }
    // Each row ends on a byte boundary: at width 10 the last 2 bits move left by 6 and the low
    // bits are 0.
    if (filled > 0) b.u8(bits << (8 - filled));
  }
  WriteAll(out, b.bytes());
}

}  // namespace tarnwick::imaging
