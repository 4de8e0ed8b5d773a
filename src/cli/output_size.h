// The size the commands draw a movie at, and why a size cannot be drawn.
#pragma once

#include <cstdint>
#include <string>

#include "swf/geometry.h"

namespace tarnwick::cli {

// Twips as pixels with at most two decimals ("550", "101.3", "-0.5").
std::string PixelsText(std::int64_t twips);

// Empty when a frame of width x height pixels can be drawn; otherwise why
// not ("40000 x 20 px is too large to draw (...)").
std::string SizeProblem(std::int64_t width, std::int64_t height);

// Empty when the stage in whole pixels (twips div 20) can be drawn;
// otherwise the refusal: the stage's size and how to give one instead.
std::string StageProblem(const swf::Rect& stage);

// The stage in whole pixels, twips div 20.
std::int64_t StagePixels(std::int32_t twips_min, std::int32_t twips_max);

}  // namespace tarnwick::cli
