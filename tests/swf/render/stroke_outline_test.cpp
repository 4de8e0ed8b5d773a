#include "swf/render/stroke_outline.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::swf::render {
namespace {

constexpr FloatMatrix kIdentity{1, 0, 0, 1, 0, 0};

// The pixels a stroke covers, as rows of '#' and '.', over 0..w x 0..h.
std::string picture(ScanlineRasterizer& r, int w, int h) {
  Coverage c;
  r.fillAliased(true, w, h, c);
  std::string out;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) out += c.covers(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

StrokePen pen(float half_width, CapStyle cap, JoinStyle join = JoinStyle::Round, float miter_limit = 3) {
  StrokePen p;
  p.half_width = half_width;
  p.start_cap = p.end_cap = cap;
  p.join = join;
  p.miter_limit = miter_limit;
  return p;
}

TEST(StrokeOutliner, CapsEndAStraightLine) {
  struct Case {
    CapStyle cap;
    const char* expected;
  } cases[] = {
      {CapStyle::None, "........\n..####..\n..####..\n........\n"},
      {CapStyle::Square, "........\n.######.\n.######.\n........\n"},
      {CapStyle::Round, "........\n.######.\n.######.\n........\n"},
  };
  for (const Case& c : cases) {
    ScanlineRasterizer r;
    StrokeOutliner stroke(r);
    stroke.start(pen(1, c.cap), kIdentity);
    stroke.moveTo(2, 2);
    stroke.lineTo(6, 2);
    stroke.finish();
    EXPECT_EQ(picture(r, 8, 4), c.expected) << static_cast<int>(c.cap);
  }
}

TEST(StrokeOutliner, JoinsFillTheOuterCorner) {
  struct Case {
    JoinStyle join;
    float miter_limit;
    const char* expected;
  } cases[] = {
      {JoinStyle::Miter, 3, "........\n.######.\n.######.\n.##.....\n.##.....\n"},
      // A limit below 1 bevels.
      {JoinStyle::Miter, 0.5f, "........\n..#####.\n.######.\n.##.....\n.##.....\n"},
      {JoinStyle::Bevel, 3, "........\n..#####.\n.######.\n.##.....\n.##.....\n"},
      {JoinStyle::Round, 3, "........\n..#####.\n.######.\n.##.....\n.##.....\n"},
  };
  for (const Case& c : cases) {
    ScanlineRasterizer r;
    StrokeOutliner stroke(r);
    stroke.start(pen(1, CapStyle::None, c.join, c.miter_limit), kIdentity);
    stroke.moveTo(2.25f, 5);
    stroke.lineTo(2.25f, 2.25f);
    stroke.lineTo(7, 2.25f);
    stroke.finish();
    EXPECT_EQ(picture(r, 8, 5), c.expected) << static_cast<int>(c.join) << " " << c.miter_limit;
  }
}

TEST(StrokeOutliner, SharpMitersAreCutOffAtTheLimit) {
  // A turn of about 146 degrees: the miter reaches 3.4 half widths out,
  // beyond twice a limit of 1, and is cut off one half width out.
  const char* expected[] = {
      "..............\n"
      "..............\n"
      ".#########....\n"
      ".#########....\n"
      ".....####.....\n"
      "...####.......\n"
      "...###........\n"
      "...#..........\n",
      // Within twice the limit: the whole miter, its tip at (12.3, 2).
      "..............\n"
      "..............\n"
      ".###########..\n"
      ".#########....\n"
      ".....####.....\n"
      "...####.......\n"
      "...###........\n"
      "...#..........\n",
  };
  const float limits[] = {1, 2};
  for (int i = 0; i < 2; ++i) {
    ScanlineRasterizer r;
    StrokeOutliner stroke(r);
    stroke.start(pen(1, CapStyle::None, JoinStyle::Miter, limits[i]), kIdentity);
    stroke.moveTo(1, 3);
    stroke.lineTo(9, 3);
    stroke.lineTo(3, 7);
    stroke.finish();
    EXPECT_EQ(picture(r, 14, 8), expected[i]) << limits[i];
  }
}

TEST(StrokeOutliner, PenWidthIsInTheShapesPixels) {
  // A closed square of half width 0.5 drawn twice the size: two pixels
  // wide on the device, with no caps where it closes.
  ScanlineRasterizer r;
  StrokeOutliner stroke(r);
  stroke.start(pen(0.5f, CapStyle::None, JoinStyle::Miter), FloatMatrix{2, 0, 0, 2, 0, 0});
  stroke.moveTo(1, 1);
  stroke.lineTo(3, 1);
  stroke.lineTo(3, 3);
  stroke.lineTo(1, 3);
  stroke.lineTo(1, 1);
  stroke.finish();
  EXPECT_EQ(picture(r, 8, 8),
            "........\n"
            ".######.\n"
            ".######.\n"
            ".##..##.\n"
            ".##..##.\n"
            ".######.\n"
            ".######.\n"
            "........\n");
}

TEST(StrokeOutliner, ALineOfNoLengthIsADotOfItsCap) {
  struct Case {
    CapStyle cap;
    const char* expected;
  } cases[] = {
      {CapStyle::None, "....\n....\n....\n....\n"},
      {CapStyle::Square, "....\n.##.\n.##.\n....\n"},
      {CapStyle::Round, "....\n.##.\n.##.\n....\n"},
  };
  for (const Case& c : cases) {
    ScanlineRasterizer r;
    StrokeOutliner stroke(r);
    stroke.start(pen(1, c.cap), kIdentity);
    stroke.moveTo(2, 2);
    stroke.lineTo(2, 2);
    stroke.finish();
    EXPECT_EQ(picture(r, 4, 4), c.expected) << static_cast<int>(c.cap);
  }
}

}  // namespace
}  // namespace tarnwick::swf::render
