/*
 * Checks that pictures of one fixed size are stacked downwards into a single 24-bit picture up to
 * a row limit, and that a band of rows can be cut from a picture. Take hands over the stack and
 * leaves the strip empty.
 */
#include "conversion/picture_strip.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tarnwick::conversion {
namespace {

Picture Solid(int width, int height, Rgb color) {
  Picture picture(width, height, 8);
  // Only index 0 has a palette entry, so the untouched pixels all show this colour.
  picture.setPalette({color});
  return picture;
}

TEST(PictureStrip, StacksPicturesUntilTheRowLimit) {
  PictureStrip strip(3, 2, 5);
  EXPECT_TRUE(strip.Add(Solid(3, 2, {10, 20, 30})));
  EXPECT_TRUE(strip.Add(Solid(3, 2, {40, 50, 60}).toBgr24()));
  EXPECT_FALSE(strip.Add(Solid(3, 2, {70, 80, 90})));  // 6 rows > 5
  EXPECT_EQ(strip.count(), 2);
  const Picture all = strip.Take();
  ASSERT_EQ(all.height(), 4);
  EXPECT_EQ(all.bitsPerPixel(), 24);
  // Row 1 ends the first picture and row 2 starts the second.
  EXPECT_EQ(all.colorAt(2, 1), (Rgb{10, 20, 30}));
  EXPECT_EQ(all.colorAt(0, 2), (Rgb{40, 50, 60}));
  EXPECT_EQ(strip.count(), 0);
}

TEST(PictureStrip, RefusesPicturesOfAnotherSize) {
  PictureStrip strip(3, 2, 100);
  EXPECT_THROW(strip.Add(Solid(2, 2, {})), std::invalid_argument);
  EXPECT_EQ(strip.count(), 0);
}

TEST(PictureStrip, CutRowsKeepsTheColourTable) {
  Picture source(2, 3, 8);
  source.setPalette({{1, 2, 3}, {4, 5, 6}});
  // Pixel (1, 2) lands at (1, 1) once the cut starts at row 1.
  source.setIndex(1, 2, 1);
  const Picture part = CutRows(source, 1, 2);
  EXPECT_EQ(part.height(), 2);
  EXPECT_EQ(part.palette(), source.palette());
  EXPECT_EQ(part.indexAt(1, 1), 1);
  EXPECT_EQ(part.indexAt(0, 1), 0);
  // Asks for rows 2 and 3 of a picture whose last row is 2.
  EXPECT_THROW(CutRows(source, 2, 2), std::out_of_range);
}

}  // namespace
}  // namespace tarnwick::conversion
