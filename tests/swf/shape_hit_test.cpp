// GCC 12 reports the unset optionals of moved shape records as uninitialised
// when built with the sanitizers.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "swf/shape_hit.h"

#include <gtest/gtest.h>

namespace tarnwick::swf {
namespace {

StyleChangeRecord moveTo(std::int32_t x, std::int32_t y) {
  StyleChangeRecord r;
  r.move_x = x;
  r.move_y = y;
  return r;
}

// A square of `size` twips at (x, y), drawn clockwise.
void addSquare(std::vector<ShapeRecord>& records, std::int32_t x, std::int32_t y, std::int32_t size) {
  records.push_back(moveTo(x, y));
  records.push_back(StraightEdgeRecord{size, 0});
  records.push_back(StraightEdgeRecord{0, size});
  records.push_back(StraightEdgeRecord{-size, 0});
  records.push_back(StraightEdgeRecord{0, -size});
}

ShapeStyles oneFill() {
  ShapeStyles styles;
  styles.fills.push_back(FillStyle{});
  return styles;
}

TEST(ShapeHit, NestedSquaresFollowTheFillRule) {
  // Both squares wind the same way: their overlap is a hole only under even-odd.
  StyleChangeRecord fill;
  fill.fill_style0 = 1;
  std::vector<ShapeRecord> records{fill};
  addSquare(records, 0, 0, 1000);
  addSquare(records, 250, 250, 500);
  struct Case {
    double x, y;
    bool even_odd, non_zero;
  };
  for (const Case& c : {Case{100, 100, true, true}, Case{500, 500, false, true}, Case{1100, 500, false, false},
                        Case{-1, 500, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(shapeContains(oneFill(), records, false, c.x, c.y), c.even_odd);
    EXPECT_EQ(shapeContains(oneFill(), records, true, c.x, c.y), c.non_zero);
  }
}

TEST(ShapeHit, CurvesBoundTheFill) {
  // A fill under the arch of a curve from (0, 0) through control (500, 1000) to (1000, 0).
  StyleChangeRecord fill = moveTo(0, 0);
  fill.fill_style1 = 1;
  const std::vector<ShapeRecord> records{fill, CurvedEdgeRecord{500, 1000, 500, -1000}, StraightEdgeRecord{-1000, 0}};
  EXPECT_TRUE(shapeContains(oneFill(), records, false, 500, 450));
  EXPECT_FALSE(shapeContains(oneFill(), records, false, 500, 550));  // the curve peaks at 500
  EXPECT_FALSE(shapeContains(oneFill(), records, false, 100, 400));  // outside the curve's flank
}

TEST(ShapeHit, LinesAreHitWithinHalfTheirWidth) {
  ShapeStyles styles;
  styles.lines.push_back(LineStyle{});
  styles.lines[0].width = 40;
  styles.lines.push_back(LineStyle{});  // width 0: a hairline, one pixel wide
  for (std::uint32_t style : {1u, 2u}) {
    StyleChangeRecord line = moveTo(0, 0);
    line.line_style = style;
    const std::vector<ShapeRecord> records{line, StraightEdgeRecord{1000, 0}};
    const double half = style == 1 ? 20 : 10;
    EXPECT_TRUE(shapeContains(styles, records, false, 500, half));
    EXPECT_FALSE(shapeContains(styles, records, false, 500, half + 1));
    EXPECT_FALSE(shapeContains(styles, records, false, 1000 + half + 1, 0));  // past the end
  }
}

}  // namespace
}  // namespace tarnwick::swf
