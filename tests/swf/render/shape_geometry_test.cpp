#include "swf/render/shape_geometry.h"

#include <gtest/gtest.h>

#include <string>

#include "swf/render/cairo_handles.h"
#include "swf/render/shape_painter.h"

namespace tarnwick::swf::render {
namespace {

StyleChangeRecord move(std::int32_t x, std::int32_t y, std::uint32_t fill0, std::uint32_t fill1) {
  StyleChangeRecord r;
  r.move_x = x;
  r.move_y = y;
  r.fill_style0 = fill0;
  r.fill_style1 = fill1;
  return r;
}

StyleChangeRecord fills(std::uint32_t fill0, std::uint32_t fill1) {
  StyleChangeRecord r;
  r.fill_style0 = fill0;
  r.fill_style1 = fill1;
  return r;
}

FillStyle solid(Rgba c) {
  FillStyle f;
  f.color = c;
  return f;
}

// Paints `records` without anti-aliasing (by default at 1/20 pixel per
// twip) and returns one letter per pixel: R(ed), B(lue), . (empty), ?
// (anything else). `own` is the object's own part of `device`.
std::string paint(const ShapeStyles& styles, const std::vector<ShapeRecord>& records, int w, int h,
                  const Matrix& device = {0.05, 0, 0, 0.05, 0, 0}, const Matrix& own = {},
                  Quality quality = Quality::Low) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  ContextPtr cr(cairo_create(surface.get()));
  if (quality == Quality::Low) cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
  CachedShape shape(buildGeometry(styles, records, false));
  CharacterCache cache;
  PaintContext context;
  context.cache = &cache;
  context.quality = quality;
  paintShape(cr.get(), shape, device, own, ColorTransform{}, context);
  cairo_surface_flush(surface.get());
  std::string out;
  const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface.get()));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = data[y * cairo_image_surface_get_stride(surface.get()) / 4 + x];
      out += p == 0 ? '.' : p == 0xFFFF0000 ? 'R' : p == 0xFF0000FF ? 'B' : '?';
    }
    out += '\n';
  }
  return out;
}

// Two squares sharing an edge that has one fill on each side; the outline
// is drawn in one go and the shared edge afterwards.
TEST(ShapeGeometry, EdgesWithFillsOnBothSidesCloseEachFill) {
  ShapeStyles styles;
  styles.fills = {solid({255, 0, 0, 255}), solid({0, 0, 255, 255})};
  const std::vector<ShapeRecord> records = {
      move(0, 0, 0, 1),       StraightEdgeRecord{100, 0},  fills(0, 2),
      StraightEdgeRecord{100, 0}, StraightEdgeRecord{0, 100}, StraightEdgeRecord{-100, 0},
      fills(0, 1),            StraightEdgeRecord{-100, 0}, StraightEdgeRecord{0, -100},
      move(100, 0, 2, 1),     StraightEdgeRecord{0, 100},
  };
  EXPECT_EQ(paint(styles, records, 10, 5),
            "RRRRRBBBBB\n"
            "RRRRRBBBBB\n"
            "RRRRRBBBBB\n"
            "RRRRRBBBBB\n"
            "RRRRRBBBBB\n");
}

// A ring: the inner contour has the fill on its other side, and the edges
// of the outer contour come in two runs, the second one first.
TEST(ShapeGeometry, ContoursAreLinkedWhateverTheRecordOrder) {
  ShapeStyles styles;
  styles.fills = {solid({255, 0, 0, 255})};
  const std::vector<ShapeRecord> records = {
      move(120, 120, 0, 1), StraightEdgeRecord{0, -120}, StraightEdgeRecord{-120, 0},
      move(0, 0, 0, 1),     StraightEdgeRecord{0, 120},  StraightEdgeRecord{120, 0},
      move(40, 40, 1, 0),   StraightEdgeRecord{40, 0},   StraightEdgeRecord{0, 40},
      StraightEdgeRecord{-40, 0}, StraightEdgeRecord{0, -40},
  };
  EXPECT_EQ(paint(styles, records, 6, 6),
            "RRRRRR\n"
            "RRRRRR\n"
            "RR..RR\n"
            "RR..RR\n"
            "RRRRRR\n"
            "RRRRRR\n");
}

TEST(ShapeGeometry, NewStylesStartAGroupDrawnAfterTheFirst) {
  ShapeStyles first;
  first.fills = {solid({255, 0, 0, 255})};
  StyleChangeRecord change = move(40, 0, 0, 1);
  change.new_styles = ShapeStyles{{solid({0, 0, 255, 255})}, {}};
  const std::vector<ShapeRecord> records = {
      move(0, 0, 0, 1), StraightEdgeRecord{80, 0}, StraightEdgeRecord{0, 20}, StraightEdgeRecord{-80, 0},
      StraightEdgeRecord{0, -20},
      change,           StraightEdgeRecord{80, 0}, StraightEdgeRecord{0, 20}, StraightEdgeRecord{-80, 0},
      StraightEdgeRecord{0, -20},
  };
  const ShapeGeometry g = buildGeometry(first, records, false);
  ASSERT_EQ(g.groups.size(), 2u);
  ASSERT_EQ(g.fills.size(), 2u);
  EXPECT_EQ(paint(first, records, 6, 1), "RRBBBB\n");
}

TEST(ShapeGeometry, StyleIndexesPastTheArraysAreIgnored) {
  ShapeStyles styles;
  styles.fills = {solid({255, 0, 0, 255})};
  const std::vector<ShapeRecord> records = {
      move(0, 0, 7, 1), StraightEdgeRecord{40, 0}, StraightEdgeRecord{0, 20}, StraightEdgeRecord{-40, 0},
      StraightEdgeRecord{0, -20},
  };
  const ShapeGeometry g = buildGeometry(styles, records, false);
  ASSERT_EQ(g.groups.size(), 1u);
  EXPECT_EQ(g.groups[0].fills.size(), 1u);
  EXPECT_EQ(paint(styles, records, 3, 1), "RR.\n");
}

// A cross of two red lines 40 twips wide: across at y = 60 from x = 0 to
// 120, and down at x = 60 from y = 0 to 120.
std::string paintCross(const LineStyle& style, int w, int h, const Matrix& device, const Matrix& own,
                       Quality quality = Quality::High) {
  ShapeStyles styles;
  styles.lines = {style};
  StyleChangeRecord across = move(0, 60, 0, 0);
  across.line_style = 1;
  StyleChangeRecord down = move(60, 0, 0, 0);
  down.line_style = 1;
  const std::vector<ShapeRecord> records = {across, StraightEdgeRecord{120, 0}, down, StraightEdgeRecord{0, 120}};
  return paint(styles, records, w, h, device, own, quality);
}

// Anti-aliased lines are stroked with a round pen in the space the object is
// placed in, their width scaled by the smaller scale of the object's own
// matrix; the matrices around the object stretch the pen.
TEST(ShapePainter, LinesScaleByTheirOwnMatrixAndStretchWithTheOuterOnes) {
  LineStyle line;
  line.width = 40;
  line.color = {255, 0, 0, 255};
  const Matrix stretched{0.15, 0, 0, 0.05, 0, 0};  // three times wider than high
  // Stretched by its own matrix: the pen stays round, 2 pixels wide.
  EXPECT_EQ(paintCross(line, 18, 6, stretched, Matrix{3, 0, 0, 1, 0, 0}),
            "........RR........\n"
            "........RR........\n"
            "RRRRRRRRRRRRRRRRRR\n"
            "RRRRRRRRRRRRRRRRRR\n"
            "........RR........\n"
            "........RR........\n");
  // Stretched by a parent: the pen stretches too.
  EXPECT_EQ(paintCross(line, 18, 6, stretched, Matrix{}),
            "......RRRRRR......\n"
            "......RRRRRR......\n"
            "RRRRRRRRRRRRRRRRRR\n"
            "RRRRRRRRRRRRRRRRRR\n"
            "......RRRRRR......\n"
            "......RRRRRR......\n");
  // Twice the size by its own matrix: 4 pixels, or 2 without scaling.
  const Matrix twice{0.1, 0, 0, 0.1, 0, 0};
  EXPECT_EQ(paintCross(line, 12, 12, twice, Matrix{2, 0, 0, 2, 0, 0}).substr(0, 13), "....RRRR....\n");
  line.no_hscale = line.no_vscale = true;
  EXPECT_EQ(paintCross(line, 12, 12, twice, Matrix{2, 0, 0, 2, 0, 0}).substr(0, 13), ".....RR.....\n");
  // Thinner than a pixel: one pixel, half over each of the two beside x = 6.
  line.width = 4;
  EXPECT_EQ(paintCross(line, 12, 12, twice, Matrix{2, 0, 0, 2, 0, 0}).substr(0, 12), ".....??.....");
}

// Without anti-aliasing a line is widened in the shape's own pixels, at
// least one of them wide, and stretches with every matrix.
TEST(ShapePainter, AliasedLinesAreWidenedInTheShapesPixels) {
  LineStyle line;
  line.width = 40;
  line.color = {255, 0, 0, 255};
  line.no_hscale = line.no_vscale = true;  // not looked at
  const Matrix stretched{0.15, 0, 0, 0.05, 0, 0};
  EXPECT_EQ(paintCross(line, 18, 6, stretched, Matrix{3, 0, 0, 1, 0, 0}, Quality::Low),
            "......RRRRRR......\n"
            "......RRRRRR......\n"
            "RRRRRRRRRRRRRRRRRR\n"
            "RRRRRRRRRRRRRRRRRR\n"
            "......RRRRRR......\n"
            "......RRRRRR......\n");
  // A hairline is one pixel of the shape: here three pixels across, one down.
  line.width = 0;
  EXPECT_EQ(paintCross(line, 18, 6, stretched, Matrix{}, Quality::Low),
            ".......RRR........\n"
            ".......RRR........\n"
            "RRRRRRRRRRRRRRRRRR\n"
            ".......RRR........\n"
            ".......RRR........\n"
            ".......RRR........\n");
}

}  // namespace
}  // namespace tarnwick::swf::render
