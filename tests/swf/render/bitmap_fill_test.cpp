// Bitmaps as Flash draws them at high quality: read from mip levels when
// shrunk, on whole pixels at 100 %, with aliased edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "first_frame.h"
#include "support/swf_writer.h"
#include "swf/render/fill_paint.h"
#include "swf/render/render.h"

namespace tarnwick::swf::render {
namespace {

using swf_writer::MovieWriter;
using swf_writer::Placement;

SurfacePtr surfaceOf(int width, int height, const std::vector<std::uint32_t>& pixels) {
  SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < height; ++y) {
    std::memcpy(data + y * stride, pixels.data() + y * width, width * sizeof(std::uint32_t));
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

std::uint32_t pixelOf(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

TEST(MipLevels, HalvingTakesTheMeanOfEachTwoByTwoRoundedDown) {
  // Premultiplied ARGB, two rows of four.
  const SurfacePtr full = surfaceOf(4, 2,
                                    {0xFF000000, 0xFFFFFFFF, 0x80402010, 0x80402010,  //
                                     0xFF000000, 0xFF000000, 0x00000000, 0x80402013});
  const SurfacePtr half = halvedSurface(full.get());
  ASSERT_TRUE(half);
  ASSERT_EQ(cairo_image_surface_get_width(half.get()), 2);
  ASSERT_EQ(cairo_image_surface_get_height(half.get()), 1);
  EXPECT_EQ(pixelOf(half.get(), 0, 0), 0xFF3F3F3Fu);  // 255 / 4 = 63.75
  EXPECT_EQ(pixelOf(half.get(), 1, 0), 0x6030180Cu);  // blue: 51 / 4 = 12.75
}

TEST(MipLevels, ChainEndsAtAnOddOrSinglePixelSide) {
  struct Case {
    int width, height;
    bool halves;
  };
  for (const Case c : {Case{2, 2, true}, Case{6, 4, true}, Case{3, 2, false}, Case{2, 3, false},
                       Case{2, 1, false}, Case{1, 1, false}}) {
    const SurfacePtr s = surfaceOf(c.width, c.height, std::vector<std::uint32_t>(c.width * c.height, 0xFF102030));
    EXPECT_EQ(halvedSurface(s.get()) != nullptr, c.halves) << c.width << " x " << c.height;
  }
}

TEST(MipLevels, LevelKeepsTheLongerAxisAtHalfAPixelOrMore) {
  struct Case {
    Matrix bitmap_to_device;
    int level;
    bool not_enlarged;
  };
  const double r = std::sqrt(0.5);
  for (const Case& c : {
           Case{{1, 0, 0, 1, 7, 7}, 0, true},
           Case{{4, 0, 0, 4, 0, 0}, 0, false},
           Case{{0.5, 0, 0, 0.5, 0, 0}, 0, true},
           Case{{0.49, 0, 0, 0.49, 0, 0}, 1, true},
           Case{{0.1213, 0, 0, 0.0832, 0, 0}, 3, true},
           Case{{0.0832, 0, 0, -0.1213, 0, 0}, 3, true},
           Case{{0.1, 0, 0, 0.3, 0, 0}, 1, true},     // the longer axis decides
           Case{{0.2 * r, 0.2 * r, -0.2 * r, 0.2 * r, 0, 0}, 2, true},  // rotated
           Case{{0.9, 0, 0, 1.2, 0, 0}, 0, false},
           Case{{0, 0, 0, 0, 0, 0}, 0, true},
       }) {
    const Matrix& m = c.bitmap_to_device;
    EXPECT_EQ(mipLevel(m), c.level) << m.a << " " << m.b << " " << m.c << " " << m.d;
    EXPECT_EQ(notEnlarged(m), c.not_enlarged) << m.a << " " << m.b << " " << m.c << " " << m.d;
  }
}

TEST(PixelAlignment, OnlyUnscaledUnrotatedObjectsMoveToWholePixels) {
  struct Case {
    Matrix device;
    double tx, ty;
  };
  for (const Case& c : {
           Case{{0.05, 0, 0, 0.05, 10.45, 3.6}, 10, 4},
           Case{{0.05, 0, 0, 0.05, -2.3, -0.7}, -2, -1},
           Case{{0.05002, 0, 0, 0.04998, 1.4, 1.6}, 1, 2},  // within 0.1 %
           Case{{0.1, 0, 0, 0.1, 10.45, 3.6}, 10.45, 3.6},
           Case{{0.05, 0.01, 0, 0.05, 10.45, 3.6}, 10.45, 3.6},
           Case{{-0.05, 0, 0, 0.05, 10.45, 3.6}, 10.45, 3.6},
       }) {
    const Matrix m = pixelAligned(c.device);
    EXPECT_DOUBLE_EQ(m.tx, c.tx) << c.device.a << " " << c.device.b << " " << c.device.tx;
    EXPECT_DOUBLE_EQ(m.ty, c.ty) << c.device.a << " " << c.device.b << " " << c.device.ty;
    EXPECT_EQ(m.a, c.device.a);
    EXPECT_EQ(m.d, c.device.d);
  }
}

Picture renderMovie(const MovieWriter& w, int width, int height, Quality quality) {
  return renderFirstFrame(w.bytes(), width, height, {quality});
}

// Columns of one white and three black pixels, 16 x 16 pixels, drawn at a
// fifth of their size: at high quality every pixel shows the mean of what
// it covers (the second halving, (127 + 0 + 127 + 0) / 4), at low quality a
// pixel shows the bitmap pixel under it.
TEST(BitmapDrawing, ShrunkBitmapsShowTheMeanOfWhatTheyCover) {
  MovieWriter w(10, {0, 0, 80, 80});  // 4 x 4 pixels
  std::vector<std::uint32_t> stripes(16 * 16);
  for (int i = 0; i < 16 * 16; ++i) stripes[i] = i % 4 == 0 ? 0xFFFFFFFF : 0xFF000000;
  w.defineBitsLossless2(1, 16, stripes);
  w.defineBitmapRectangle(2, {0, 0, 64, 64}, 1, Matrix{4, 0, 0, 4, 0, 0}, true);  // 0.2 px a pixel
  w.place(1, 2);
  w.showFrame();
  const Picture high = renderMovie(w, 4, 4, Quality::High);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(high.colorAt(x, y), (Rgb{63, 63, 63})) << x << ", " << y;
  }
  const Picture low = renderMovie(w, 4, 4, Quality::Low);
  EXPECT_EQ(low.colorAt(0, 1).r, 0);
  EXPECT_EQ(low.colorAt(2, 1).r, 255);
}

// A black 4 x 4 bitmap, as a shape's fill or as a bitmap character, placed
// by `matrix` on a white 10 x 10 pixel stage.
struct Placed {
  const char* what;
  bool character;
  Matrix matrix;
  int first_black, last_black;  // the black columns at high quality
};

TEST(BitmapDrawing, AtOneToOneBitmapsLandOnWholePixelsWithAliasedEdges) {
  for (const Placed& c : {
           Placed{"shape at 0.45 px", false, {1, 0, 0, 1, 9, 9}, 0, 3},
           Placed{"shape at 0.55 px", false, {1, 0, 0, 1, 11, 11}, 1, 4},
           Placed{"bitmap at 0.45 px", true, {1, 0, 0, 1, 9, 9}, 0, 3},
           // Scaled: stays at 0.45 .. 4.85 px and covers the pixels whose
           // centres lie inside.
           Placed{"shape scaled by 1.1", false, {1.1, 0, 0, 1.1, 9, 9}, 0, 4},
       }) {
    MovieWriter w(10, {0, 0, 200, 200});
    w.defineBitsLossless2(1, 4, std::vector<std::uint32_t>(16, 0xFF000000));
    w.defineBitmapRectangle(2, {0, 0, 80, 80}, 1, Matrix{20, 0, 0, 20, 0, 0}, true);
    Placement placement;
    placement.character_id = c.character ? 1 : 2;
    placement.matrix = c.matrix;
    w.place(1, placement);
    w.showFrame();
    const Picture picture = renderMovie(w, 10, 10, Quality::High);
    for (int x = 0; x < 10; ++x) {
      const bool black = x >= c.first_black && x <= c.last_black;
      EXPECT_EQ(picture.colorAt(x, 2).r, black ? 0 : 255) << c.what << ", column " << x;
      EXPECT_EQ(picture.colorAt(2, x).r, black ? 0 : 255) << c.what << ", row " << x;
    }
  }
}

// A 4 x 4 bitmap, black at its top left corner and white elsewhere, fills
// a 4 x 4 pixel square at the stage's corner. Flash draws the colour-mapped
// ones of version 5 and 6 movies one pixel down and right inside the
// square; true-colour ones and those of later movies stay where they are.
TEST(BitmapDrawing, PaletteBitmapsOfVersion5And6MoviesMoveOnePixelDownAndRight) {
  struct Case {
    int version, format;
    bool shifted;
  };
  for (const Case& c : {Case{5, 3, true}, Case{6, 3, true}, Case{7, 3, false}, Case{6, 5, false}}) {
    std::vector<std::uint8_t> raw;
    if (c.format == 3) {
      raw = {0, 0, 0, 255, 255, 255};  // black, white
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) raw.push_back(x == 0 && y == 0 ? 0 : 1);
      }
    } else {
      for (int i = 0; i < 16; ++i) {
        const std::uint8_t v = i == 0 ? 0 : 255;
        raw.insert(raw.end(), {0, v, v, v});
      }
    }
    MovieWriter w(c.version, {0, 0, 200, 200});
    w.background({128, 128, 128, 255});
    w.defineBitsLossless(1, 1, c.format, 4, 4, raw, c.format == 3 ? 2 : 0);
    w.defineBitmapRectangle(2, {0, 0, 80, 80}, 1, Matrix{20, 0, 0, 20, 0, 0}, true);
    w.place(1, 2);
    w.showFrame();
    for (const Quality quality : {Quality::Low, Quality::High}) {
      const Picture picture = renderMovie(w, 10, 10, quality);
      const std::string what = "version " + std::to_string(c.version) + " format " + std::to_string(c.format);
      EXPECT_EQ(picture.colorAt(0, 0), (Rgb{0, 0, 0})) << what;
      EXPECT_EQ(picture.colorAt(1, 1), c.shifted ? (Rgb{0, 0, 0}) : (Rgb{255, 255, 255})) << what;
      EXPECT_EQ(picture.colorAt(3, 3), (Rgb{255, 255, 255})) << what;
      EXPECT_EQ(picture.colorAt(4, 4), (Rgb{128, 128, 128})) << what;  // the square stays
    }
  }
}

}  // namespace
}  // namespace tarnwick::swf::render
