#include "swf/render/scanline.h"

#include "swf/render/curve_flattening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tarnwick::swf::render {
namespace {

// The covered pixels of a coverage as rows of '#' and '.', over 0..w x 0..h.
std::string picture(const Coverage& c, int w, int h) {
  std::string out;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      out += c.covers(x, y) ? '#' : '.';
    }
    out += '\n';
  }
  return out;
}

void rect(ScanlineRasterizer& r, double x0, double y0, double x1, double y1) {
  r.moveTo(x0, y0);
  r.lineTo(x1, y0);
  r.lineTo(x1, y1);
  r.lineTo(x0, y1);
  r.close();
}

TEST(ScanlineRasterizer, APixelIsInsideWhenItsCentreIs) {
  struct Case {
    double x0, y0, x1, y1;
    const char* expected;
  } cases[] = {
      // Edges through pixel centres: left and top ones take the pixel, right
      // and bottom ones leave it.
      {0.5, 0.5, 2.5, 2.5, "##..\n##..\n....\n....\n"},
      // Just short of a centre takes nothing; a twip beyond takes it.
      {0.55, 0.55, 2.45, 2.45, "....\n.#..\n....\n....\n"},
      {0.45, 0.45, 2.55, 2.55, "###.\n###.\n###.\n....\n"},
      // Narrower than a pixel between two centres: nothing at all.
      {1.6, 0, 2.4, 4, "....\n....\n....\n....\n"},
  };
  for (const Case& c : cases) {
    ScanlineRasterizer r;
    Coverage coverage;
    rect(r, c.x0, c.y0, c.x1, c.y1);
    r.fillAliased(false, 4, 4, coverage);
    EXPECT_EQ(picture(coverage, 4, 4), c.expected) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
  }
}

TEST(ScanlineRasterizer, FillRulesDecideOverlaps) {
  // Two squares, the inner one drawn the same way round: even-odd leaves a
  // hole where non-zero does not; drawn the other way round, both leave it.
  for (const bool reversed_inner : {false, true}) {
    for (const bool winding : {false, true}) {
      ScanlineRasterizer r;
      rect(r, 0, 0, 5, 5);
      if (reversed_inner) {
        rect(r, 4, 1, 1, 4);
      } else {
        rect(r, 1, 1, 4, 4);
      }
      Coverage coverage;
      ASSERT_TRUE(r.fillAliased(winding, 5, 5, coverage));
      const bool hole = !winding || reversed_inner;
      EXPECT_EQ(picture(coverage, 5, 5), hole ? "#####\n#...#\n#...#\n#...#\n#####\n"
                                              : "#####\n#####\n#####\n#####\n#####\n")
          << "winding " << winding << " reversed " << reversed_inner;
    }
  }
}

TEST(ScanlineRasterizer, CurvesClipsAndEmptyOutlines) {
  // A rounded corner drawn as one curve: the pixels whose centres lie
  // inside the curve's pieces.
  ScanlineRasterizer r;
  r.moveTo(0, 4);
  flattenQuadratic(0, 4, 4, 4, 4, 0, kCurveTolerance, [&r](float x, float y) { r.lineTo(x, y); });
  r.lineTo(4, 0);
  r.lineTo(0, 0);
  Coverage coverage;
  ASSERT_TRUE(r.fillAliased(false, 5, 5, coverage));
  EXPECT_EQ(picture(coverage, 5, 5), "####.\n####.\n###..\n##...\n.....\n");

  EXPECT_EQ(coverage.boxes.size(), 3u);  // rows 0 and 1 share one

  // Clipped to the picture: nothing outside it is touched; a rectangle
  // comes out as one box.
  r.reset();
  rect(r, -10, -10, 2, 30);
  ASSERT_TRUE(r.fillAliased(false, 3, 3, coverage));
  ASSERT_EQ(coverage.boxes.size(), 1u);
  EXPECT_EQ(coverage.boxes[0].x0, 0);
  EXPECT_EQ(coverage.boxes[0].y0, 0);
  EXPECT_EQ(coverage.boxes[0].x1, 2);
  EXPECT_EQ(coverage.boxes[0].y1, 3);
  EXPECT_EQ(picture(coverage, 3, 3), "##.\n##.\n##.\n");

  // Flat and off-picture outlines cover nothing.
  r.reset();
  rect(r, 1, 1, 3, 1);
  EXPECT_FALSE(r.fillAliased(false, 4, 4, coverage));
  rect(r, 10, 10, 12, 12);
  EXPECT_FALSE(r.fillAliased(false, 4, 4, coverage));
}

// Crossings are found exactly on the edges' subpixel points: a pixel centre
// on a slanted edge belongs to the fill on the edge's right only.
TEST(ScanlineRasterizer, ExactTiesOnSlantedEdgesGoRight) {
  for (const bool fill_on_left : {true, false}) {
    ScanlineRasterizer r;
    // Through (271.5, 217.5) once its ends are held in 1/256 pixel.
    r.moveTo(274.75, 194.2);
    r.lineTo(268.25, 240.8);
    r.lineTo(fill_on_left ? 250 : 290, 240.8);
    r.lineTo(fill_on_left ? 250 : 290, 194.2);
    Coverage coverage;
    ASSERT_TRUE(r.fillAliased(false, 300, 300, coverage));
    EXPECT_EQ(coverage.covers(271, 217), !fill_on_left);
    EXPECT_EQ(coverage.covers(270, 217), fill_on_left);
    EXPECT_EQ(coverage.covers(272, 217), !fill_on_left);
  }
}

// A curve stays one piece while its control point lies within twice the
// tolerance of its chord; beyond, it is cut into more pieces the more it
// bends, every point on the curve.
TEST(CurveFlattening, PiecesFollowTheBend) {
  const auto points = [](float bend) {
    std::vector<std::pair<float, float>> out;
    flattenQuadratic(0, 0, 5, bend, 10, 0, kCurveTolerance, [&out](float x, float y) { out.emplace_back(x, y); });
    return out;
  };
  EXPECT_TRUE(points(0.2f).empty());
  EXPECT_EQ(points(0.21f).size(), 1u);
  EXPECT_GT(points(8).size(), points(2).size());
  for (const auto& [x, y] : points(8)) {
    const float t = x / 10;  // x runs evenly along this curve
    EXPECT_NEAR(y, 2 * t * (1 - t) * 8, 1e-4);
  }
}

// Sample counts (0..16) of a w x h picture as rows of hexadecimal digits,
// 'g' for 16; '-' where the fill covers nothing.
std::string samples(ScanlineRasterizer& r, bool winding, int w, int h) {
  CoveredBox box{};
  std::vector<std::uint8_t> counts;
  if (!r.fillSampled(winding, {0, 0, w, h}, box, counts)) return "-";
  std::string out;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int c = 0;
      if (x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1) {
        c = counts[static_cast<std::size_t>(y - box.y0) * (box.x1 - box.x0) + (x - box.x0)];
      }
      out += "0123456789abcdefg"[c];
    }
    out += '\n';
  }
  return out;
}

TEST(ScanlineRasterizer, AntiAliasedCoverageCountsFourByFourSamples) {
  struct Case {
    double x0, y0, x1, y1;
    const char* expected;
  } cases[] = {
      // Edges at 0.4 and 2.6 px: samples at 1/8, 3/8, 5/8, 7/8 of a pixel,
      // so 60 % of a pixel holds two columns of them, not two and a half.
      {0.4, 0.4, 2.6, 2.6, "4840\n8g80\n4840\n0000\n"},
      // An edge on a sample counts it on the left and top only.
      {0.125, 0.125, 0.875, 0.875, "9000\n0000\n0000\n0000\n"},
      // Clipped to the picture.
      {-5, -5, 1.5, 9, "g800\ng800\ng800\ng800\n"},
  };
  ScanlineRasterizer r;
  for (const Case& c : cases) {
    r.reset();
    rect(r, c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(samples(r, false, 4, 4), c.expected) << c.x0 << "," << c.y0;
  }
  // A triangle: each pixel on the diagonal counts the 6 samples strictly
  // below it (those on it lie on a right-hand edge).
  r.reset();
  r.moveTo(0, 0);
  r.lineTo(2, 2);
  r.lineTo(0, 2);
  r.close();
  EXPECT_EQ(samples(r, true, 2, 2), "60\ng6\n");
  // Nothing inside.
  r.reset();
  rect(r, 1, 1, 1, 3);
  EXPECT_EQ(samples(r, true, 4, 4), "-");
}

TEST(ScanlineRasterizer, OutlinesOnPixelBoundariesAreWholePixels) {
  ScanlineRasterizer r;
  rect(r, 1, 1, 3, 2);
  EXPECT_TRUE(r.onWholePixels());
  r.reset();
  rect(r, 1, 1, 3, 2.05);
  EXPECT_FALSE(r.onWholePixels());
  r.reset();
  r.moveTo(0, 0);
  r.lineTo(2, 2);
  r.lineTo(0, 2);
  r.close();
  EXPECT_FALSE(r.onWholePixels());
}

// Outlines on whole pixels found band by band are the pixels found row by
// row: overlapping, touching and reversed rectangles, steps, and parts off
// the picture, under both fill rules.
TEST(ScanlineRasterizer, UprightOutlinesFillAsRowByRow) {
  std::uint32_t seed = 7;
  const auto next = [&seed](int n) {
    seed = seed * 1103515245 + 12345;
    return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
  };
  for (int round = 0; round < 200; ++round) {
    ScanlineRasterizer upright, aliased;
    for (ScanlineRasterizer* r : {&upright, &aliased}) r->reset();
    const int shapes = 1 + next(4);
    for (int i = 0; i < shapes; ++i) {
      const double x0 = next(14) - 3, y0 = next(12) - 3, x1 = x0 + 1 + next(8), y1 = y0 + 1 + next(7);
      const bool reversed = next(2) == 1, step = next(3) == 0;
      for (ScanlineRasterizer* r : {&upright, &aliased}) {
        if (step) {
          // A staircase of two steps.
          const double mx = std::floor((x0 + x1) / 2);
          r->moveTo(x0, y0);
          r->lineTo(mx, y0);
          r->lineTo(mx, y0 + 1);
          r->lineTo(x1, y0 + 1);
          r->lineTo(x1, y1 + 1);
          r->lineTo(x0, y1 + 1);
          r->close();
        } else if (reversed) {
          r->moveTo(x0, y0);
          r->lineTo(x0, y1);
          r->lineTo(x1, y1);
          r->lineTo(x1, y0);
          r->close();
        } else {
          rect(*r, x0, y0, x1, y1);
        }
      }
    }
    ASSERT_TRUE(upright.onWholePixels());
    for (const bool winding : {false, true}) {
      Coverage by_bands, by_rows;
      EXPECT_EQ(upright.fillUpright(winding, 10, 8, by_bands), aliased.fillAliased(winding, 10, 8, by_rows));
      EXPECT_EQ(picture(by_bands, 10, 8), picture(by_rows, 10, 8)) << "round " << round << " winding " << winding;
    }
  }
}

}  // namespace
}  // namespace tarnwick::swf::render
