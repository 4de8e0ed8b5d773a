// Paints the rasteriser's coverage with the source set on a Cairo context.
// A solid colour drawn with OVER through a clip of whole pixels is written
// straight into the target's pixels, by the same arithmetic Cairo (pixman)
// uses, so the pixels are the same bit for bit; anything else is left to
// Cairo.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "swf/render/scanline.h"

namespace tarnwick::swf::render {

// Fills the whole pixels of `coverage` with the source of `cr`.
void paintBoxes(cairo_t* cr, const Coverage& coverage);

// Paints the source of `cr` through `alpha` (0..255 a pixel, row by row
// over `box`).
void paintThroughAlpha(cairo_t* cr, const CoveredBox& box, const std::vector<std::uint8_t>& alpha);

}  // namespace tarnwick::swf::render
