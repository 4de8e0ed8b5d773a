// Bitmap filters and blend modes attached to placed objects (PlaceObject3,
// DefineButton2), as stored in the file.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "swf/geometry.h"

namespace tarnwick::swf {

// Codes start at 1, so a zero byte matches no enumerator, and neither does a value-initialised
// BlendMode.
enum class BlendMode : std::uint8_t {
  Normal = 1,
  Layer = 2,
  Multiply = 3,
  Screen = 4,
  Lighten = 5,
  Darken = 6,
  Difference = 7,
  Add = 8,
  Subtract = 9,
  Invert = 10,
  Alpha = 11,
  Erase = 12,
  Overlay = 13,
  HardLight = 14,
};

struct DropShadowFilter {
  Rgba color;
  double blur_x = 0, blur_y = 0;  // pixels
  double angle = 0;               // radians
  double distance = 0;            // pixels
  double strength = 0;
  // Defaults give an outer shadow drawn together with its source in one pass.
  bool inner = false, knockout = false, composite_source = true;
  int passes = 1;
};

struct BlurFilter {
  double blur_x = 0, blur_y = 0;
  int passes = 1;
};

struct GlowFilter {
  Rgba color;
  double blur_x = 0, blur_y = 0;
  double strength = 0;
  bool inner = false, knockout = false, composite_source = true;
  int passes = 1;
};

struct BevelFilter {
  Rgba shadow_color, highlight_color;
  double blur_x = 0, blur_y = 0, angle = 0, distance = 0, strength = 0;
  bool inner = false, knockout = false, composite_source = true, on_top = false;
  int passes = 1;
};

struct FilterGradientStop {
  Rgba color;
  // Position along the gradient as a byte: 0 is the start, 255 the end.
  std::uint8_t ratio = 0;
};

// GradientGlow and GradientBevel share one layout.
struct GradientFilter {
  // True for GradientBevel, false for GradientGlow. Both share one alternative of the Filter
  // variant, so the variant's index alone cannot tell them apart.
  bool bevel = false;
  std::vector<FilterGradientStop> stops;
  double blur_x = 0, blur_y = 0, angle = 0, distance = 0, strength = 0;
  bool inner = false, knockout = false, composite_source = true, on_top = false;
  int passes = 1;
};

struct ConvolutionFilter {
  int matrix_x = 0, matrix_y = 0;
  // The weighted sum is divided by the divisor and then the bias is added, so 1 and 0 leave the
  // sum as it is.
  float divisor = 1, bias = 0;
  std::vector<float> matrix;  // matrix_x * matrix_y values, row by row
  Rgba default_color;
  bool clamp = false, preserve_alpha = false;
};

struct ColorMatrixFilter {
  // Four rows of five. The ones sit at indexes 0, 6, 12 and 18, so by default each channel is
  // passed through unchanged and the fifth column adds nothing.
  float matrix[20] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
};

using Filter = std::variant<DropShadowFilter, BlurFilter, GlowFilter, BevelFilter,
                            GradientFilter, ConvolutionFilter, ColorMatrixFilter>;

}  // namespace tarnwick::swf
