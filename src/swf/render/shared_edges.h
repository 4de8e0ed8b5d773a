// Fills of one shape that meet inside a pixel share it by their samples.
// Drawn one over the other, each through its own coverage, they would let
// the background show through the seam: two fills covering half a pixel
// each leave a quarter of the background. Flash's pictures show none; each
// fill takes its share of the pixel and the background only what no fill
// covers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "swf/render/scanline.h"

namespace tarnwick::swf::render {

struct SampledFill {
  CoveredBox box{};
  // Samples inside (0..16 a pixel) over `box`, row by row; replaced by the
  // alpha (0..255) to draw the fill through.
  std::vector<std::uint8_t> coverage;
  double opacity = 1.0;  // the fill's own alpha, 0..1
};

// The alpha of a pixel's share: 16 per sample, 255 for all 16.
std::uint8_t sampleAlpha(int samples);

// Turns the sample counts of fills drawn in this order, each over the ones
// before, into the alphas that give every fill its share of a pixel: a fill
// is strengthened by what the fills drawn after it take away from it. Only
// pixels that several fills reach change.
void shareEdgePixels(std::span<SampledFill> fills);

}  // namespace tarnwick::swf::render
