#include "swf/render/shared_edges.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnwick::swf::render {
namespace {

// The share of the background one pixel keeps when the fills are drawn
// through their alphas, each over the ones before.
double backgroundLeft(const std::vector<SampledFill>& fills) {
  double left = 1;
  for (const SampledFill& f : fills) left *= 1 - f.opacity * f.coverage[0] / 255.0;
  return left;
}

TEST(SharedEdges, FillsMeetingInAPixelLeaveTheBackgroundOnlyWhatNoneCovers) {
  struct Case {
    const char* what;
    std::vector<int> samples;
    std::vector<double> opacities;
    double background;  // expected share left, +- 1/255
  } cases[] = {
      {"one fill keeps its own coverage", {8}, {1}, 0.5},
      {"two halves cover the pixel", {8, 8}, {1, 1}, 0.0},
      {"three fills, a quarter left", {4, 4, 4}, {1, 1, 1}, 0.25},
      {"a see-through fill over an opaque one", {8, 8}, {1, 0.5}, 0.25},
      {"a fill inside one that covers the pixel", {16, 8}, {1, 1}, 0.0},
  };
  for (const Case& c : cases) {
    std::vector<SampledFill> fills;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
      fills.push_back({CoveredBox{3, 5, 4, 6}, {static_cast<std::uint8_t>(c.samples[i])}, c.opacities[i]});
    }
    shareEdgePixels(fills);
    EXPECT_NEAR(backgroundLeft(fills), c.background, 1.5 / 255) << c.what;
    // The last fill drawn keeps the alpha of its own samples.
    EXPECT_EQ(fills.back().coverage[0], sampleAlpha(c.samples.back())) << c.what;
  }
}

TEST(SharedEdges, OnlyPixelsSeveralFillsReachChange) {
  // Two fills side by side over 3 x 1 pixels, meeting in the middle one.
  std::vector<SampledFill> fills = {{CoveredBox{0, 0, 2, 1}, {16, 6}, 1.0}, {CoveredBox{1, 0, 3, 1}, {10, 16}, 1.0}};
  shareEdgePixels(fills);
  EXPECT_EQ(fills[0].coverage, (std::vector<std::uint8_t>{255, 255}));  // 96 / (1 - 160 / 255), at most 255
  EXPECT_EQ(fills[1].coverage, (std::vector<std::uint8_t>{160, 255}));
}

}  // namespace
}  // namespace tarnwick::swf::render
