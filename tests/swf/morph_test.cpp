/*
 * Builds one small morph shape by hand and checks the frames that interpolateMorph makes from it.
 * Tests start from lineMorph and may alter their own copy first. Ratio 0 gives the start shape and
 * 65535 the end, so 32768 lies a hair past the middle, and the expected numbers show how that
 * excess is rounded or cut.
 */
#include "swf/morph.h"

#include <gtest/gtest.h>

namespace tarnwick::swf {
namespace {

MorphShape lineMorph() {
  MorphShape m;
  MorphFillStyle fill;
  fill.start_color = {0, 0, 0, 255};
  fill.end_color = {200, 100, 50, 55};
  m.fills.push_back(fill);
  MorphLineStyle line;
  line.start_width = 20;
  line.end_width = 60;
  m.lines.push_back(line);
  StyleChangeRecord start_move;
  start_move.move_x = 0;
  start_move.move_y = 0;
  start_move.fill_style1 = 1;
  // The end move names no fill, so the fill 1 found half way comes from the start record.
  StyleChangeRecord end_move;
  end_move.move_x = 100;
  end_move.move_y = 200;
  m.start_records = {start_move, StraightEdgeRecord{100, 0}, StraightEdgeRecord{0, 100}};
  m.end_records = {end_move, StraightEdgeRecord{300, 0}, CurvedEdgeRecord{10, 20, 30, 40}};
  return m;
}

TEST(Morph, RatioPicksTheShapeBetweenStartAndEnd) {
  const MorphShape m = lineMorph();
  const MorphFrame start = interpolateMorph(m, 0);
  const MorphFrame end = interpolateMorph(m, 65535);
  const MorphFrame half = interpolateMorph(m, 32768);

  ASSERT_EQ(half.records.size(), 3u);
  const auto& move = std::get<StyleChangeRecord>(half.records[0]);
  EXPECT_EQ(*move.move_x, 50);
  EXPECT_EQ(*move.move_y, 100);
  EXPECT_EQ(*move.fill_style1, 1u);
  EXPECT_EQ(std::get<StraightEdgeRecord>(half.records[1]).dx, 200);
  EXPECT_EQ(std::get<StraightEdgeRecord>(start.records[1]).dx, 100);
  EXPECT_EQ(std::get<StraightEdgeRecord>(end.records[1]).dx, 300);

  // A straight edge paired with a curve bends: its control point is its middle.
  const auto& curve = std::get<CurvedEdgeRecord>(half.records[2]);
  // The start edge (0, 100) splits into control (0, 50) and anchor (0, 50). Half way to control
  // (10, 20), y is 34.9998 and must come out as 35: coordinates are rounded where colours are cut.
  EXPECT_EQ(curve.control_dx, 5);
  EXPECT_EQ(curve.control_dy, 35);
  EXPECT_EQ(curve.anchor_dx, 15);
  EXPECT_EQ(curve.anchor_dy, 45);

  // Colour channels are cut down to whole numbers: alpha 255 -> 55 at
  // 32768 / 65535 is 154.998.
  EXPECT_EQ(half.styles.fills[0].color, (Rgba{100, 50, 25, 154}));
  EXPECT_EQ(half.styles.lines[0].width, 40);
  EXPECT_EQ(start.styles.fills[0].color, (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(end.styles.fills[0].color, (Rgba{200, 100, 50, 55}));
}

TEST(Morph, ColoursAreCutDownNotRounded) {
  MorphShape m = lineMorph();
  // 43690 is exactly two thirds of 65535 and would give a whole 85; one step more puts red just
  // below it, where cutting and rounding differ.
  m.fills[0].start_color = {255, 0, 0, 255};
  m.fills[0].end_color = {0, 0, 255, 255};
  // Two thirds of the way, just past: red 84.996, blue 170.004.
  EXPECT_EQ(interpolateMorph(m, 43691).styles.fills[0].color, (Rgba{84, 0, 170, 255}));
  // A channel that does not change keeps its value at every ratio.
  for (const std::uint16_t ratio : {1, 21845, 32768, 65534}) {
    EXPECT_EQ(interpolateMorph(m, ratio).styles.fills[0].color.a, 255) << ratio;
  }
}

TEST(Morph, EndEdgesMissingKeepTheStartEdges) {
  MorphShape m = lineMorph();
  // Drops the curve, which leaves the third start edge without a partner.
  m.end_records.resize(2);
  const MorphFrame half = interpolateMorph(m, 32768);
  ASSERT_EQ(half.records.size(), 3u);
  EXPECT_EQ(std::get<StraightEdgeRecord>(half.records[2]).dy, 100);
}

}  // namespace
}  // namespace tarnwick::swf
