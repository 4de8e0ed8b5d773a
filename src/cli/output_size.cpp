/*
 * Decides whether a frame can be drawn and words the refusal for the user. SizeProblem takes
 * pixels as given, StageProblem derives them from a stage in twips; both go by the renderer's own
 * test and share Why for the reason.
 */
#include "cli/output_size.h"

#include <cstdio>

#include "picture/picture.h"
#include "swf/render/render.h"

namespace tarnwick::cli {
namespace {

// Why a size that isRenderableSize refuses cannot be drawn.
std::string Why(std::int64_t width, std::int64_t height) {
  // Asked only after a refusal: with both sides at least 1, the size can only be too large. A side
  // over the limit counts as too large even beside a 0.
  const bool too_large =
      (width >= 1 && height >= 1) || width > swf::render::kMaxSide || height > swf::render::kMaxSide;
  if (!too_large) return "too small to draw";
  return "too large to draw (at most " + std::to_string(swf::render::kMaxSide) + " px a side and " +
         std::to_string(Picture::kMaxPixels) + " px in all)";
}

}  // namespace

std::string PixelsText(std::int64_t twips) {
  char text[40];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(twips) / 20.0);
  // "550.00" becomes "550." and then "550"; the point stops the loop, so zeros of the whole part
  // survive.
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string SizeProblem(std::int64_t width, std::int64_t height) {
  if (swf::render::isRenderableSize(width, height)) return {};
  return std::to_string(width) + " x " + std::to_string(height) + " px is " + Why(width, height);
}

std::int64_t StagePixels(std::int32_t twips_min, std::int32_t twips_max) {
  // Widened before subtracting, since the span of two 32-bit values can overflow 32 bits. 19 twips
  // give 0 pixels.
  return (std::int64_t{twips_max} - twips_min) / 20;
}

std::string StageProblem(const swf::Rect& stage) {
  const std::int64_t width = StagePixels(stage.xmin, stage.xmax);
  const std::int64_t height = StagePixels(stage.ymin, stage.ymax);
  if (swf::render::isRenderableSize(width, height)) return {};
  return "its stage is " + PixelsText(std::int64_t{stage.xmax} - stage.xmin) + " x " +
         PixelsText(std::int64_t{stage.ymax} - stage.ymin) + " px, " + Why(width, height) +
         "; give the picture's size with --size WxH";
}

}  // namespace tarnwick::cli
