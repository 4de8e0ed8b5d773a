/*
 * Checks Picture's packed pixel storage at 1, 4, 8, 24 and 32 bits: row sizes, index packing,
 * palette limits and conversion between depths. Indexed pixels are looked up in a palette on
 * conversion, while direct colours are stored as blue, green, red bytes.
 */
#include "picture/picture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tarnwick {
namespace {

TEST(Picture, StrideAndSizePerDepth) {
  struct Case { int width, bits; std::size_t stride; };
  // Rows round up to whole bytes and no further: 9 pixels at 1 bit need 2 bytes, 3 at 4 bits are
  // 12 bits and also need 2, and 5 at 24 bits stay at 15.
  for (const Case c : {Case{9, 1, 2}, Case{8, 1, 1}, Case{3, 4, 2}, Case{4, 4, 2},
                       Case{5, 8, 5}, Case{5, 24, 15}, Case{5, 32, 20}}) {
    const Picture p(c.width, 3, c.bits);
    EXPECT_EQ(p.stride(), c.stride) << c.width << "x" << c.bits;
    EXPECT_EQ(p.bytes().size(), c.stride * 3);
  }
}

TEST(Picture, RefusesBadDepthNegativeAndHugeSizes) {
  EXPECT_THROW(Picture(1, 1, 16), std::invalid_argument);
  EXPECT_THROW(Picture(-1, 1, 8), std::invalid_argument);
  // 2^15 by 2^15 at one byte each is 2^30 bytes, refused although that still fits a 32-bit int.
  EXPECT_THROW(Picture(1 << 15, 1 << 15, 8), std::length_error);
  EXPECT_TRUE(Picture(0, 5, 24).empty());
}

TEST(Picture, PackedIndicesRoundTripWithoutDisturbingNeighbours) {
  for (int bits : {1, 4, 8}) {
    Picture p(11, 2, bits);
    const int mask = (1 << bits) - 1;
    for (int x = 0; x < 11; ++x) p.setIndex(x, 1, (x * 7 + 3) & mask);
    for (int x = 0; x < 11; ++x) {
      EXPECT_EQ(p.indexAt(x, 1), (x * 7 + 3) & mask) << bits << " bits, x " << x;
      // Row 0 was never written, so any other value means a write spilled out of row 1.
      EXPECT_EQ(p.indexAt(x, 0), 0);
    }
  }
  Picture one(8, 1, 1);
  one.setIndex(0, 0, 1);
  EXPECT_EQ(one.row(0)[0], 0x80);  // leftmost pixel in the high bit
  Picture four(2, 1, 4);
  four.setIndex(0, 0, 0xA);
  four.setIndex(1, 0, 0x5);
  EXPECT_EQ(four.row(0)[0], 0xA5);
}

TEST(Picture, PaletteLimitedByDepth) {
  Picture p(1, 1, 1);
  // One bit can address two colours, so a third is too many.
  EXPECT_THROW(p.setPalette(std::vector<Rgb>(3)), std::invalid_argument);
  Picture rgb(1, 1, 24);
  EXPECT_THROW(rgb.setPalette({Rgb{}}), std::invalid_argument);
}

TEST(Picture, IndexedToBgr24UsesTableAndBlackOutside) {
  Picture p(3, 1, 4);
  p.setPalette({Rgb{10, 20, 30}, Rgb{200, 100, 50}});
  p.setIndex(0, 0, 1);
  p.setIndex(1, 0, 0);
  p.setIndex(2, 0, 9);  // outside the table
  const Picture q = p.toBgr24();
  ASSERT_EQ(q.bitsPerPixel(), 24);
  const std::vector<std::uint8_t> want{50, 100, 200, 30, 20, 10, 0, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(q.row(0).begin(), q.row(0).end()), want);
}

TEST(Picture, Bgra32DropsAndAddsAlpha) {
  Picture p(1, 1, 24);
  p.row(0)[0] = 1; p.row(0)[1] = 2; p.row(0)[2] = 3;
  const Picture a = p.toBgra32();
  EXPECT_EQ(a.row(0)[3], 0xFF);
  EXPECT_EQ(a.colorAt(0, 0), (Rgb{3, 2, 1}));
  EXPECT_EQ(a.toBgr24(), p);
}

}  // namespace
}  // namespace tarnwick
