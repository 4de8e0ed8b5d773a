// Cairo sources for the fill styles of shapes: gradients and bitmaps under a
// colour transform. Solid colours need no pattern.
#pragma once

#include <cairo.h>

#include "picture/picture.h"
#include "swf/geometry.h"
#include "swf/shape.h"
#include "swf/render/cairo_handles.h"

namespace tarnwick::swf::render {

// Premultiplied ARGB32 surface of a 32-bit straight-alpha picture, with the
// colour transform applied to every pixel.
SurfacePtr bitmapSurface(const Picture& picture, const ColorTransform& transform);

// A gradient fill in shape space (the pattern's matrix maps shape space to
// the gradient square).
PatternPtr gradientPattern(const FillStyle& fill, const ColorTransform& transform);

// A bitmap fill in shape space; `smooth` allows bilinear filtering.
PatternPtr bitmapPattern(cairo_surface_t* bitmap, const FillStyle& fill, bool smooth);

// Cairo's matrix for one of ours.
cairo_matrix_t toCairo(const Matrix& m);

}  // namespace tarnwick::swf::render
