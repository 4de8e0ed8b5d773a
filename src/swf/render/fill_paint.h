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

// The colours and spread of a gradient fill over the unit square; place it
// with placeGradient(). `aliased` (low quality) blends between the entries
// of the colour table; otherwise each entry is a band of its own.
PatternPtr gradientPattern(const FillStyle& fill, const ColorTransform& transform, bool aliased);

// Maps a gradient pattern into the user space of `cr` (shape space). When
// it anti-aliases, Flash takes a pixel's gradient colour at the pixel's
// top-left corner, where Cairo takes it at the centre, so the pattern moves
// by half a pixel; without anti-aliasing it takes the centre too.
void placeGradient(cairo_t* cr, cairo_pattern_t* pattern, const Gradient& gradient);

// A bitmap fill in shape space; `smooth` allows bilinear filtering. `level`
// says how many times `bitmap` is halved from the fill's own bitmap.
PatternPtr bitmapPattern(cairo_surface_t* bitmap, const FillStyle& fill, bool smooth, int level = 0);

// At high quality Flash draws a bitmap that is not enlarged without
// interpolation from a chain of box-filtered halvings of it (mip levels): the
// level at which the longer of the bitmap's two axes keeps at least half a
// device pixel per bitmap pixel. The chain ends at an odd side.
//
// The half-size surface of `surface`, each pixel the mean of the 2 x 2 it
// covers, rounded down; null when a side is odd or 1.
SurfacePtr halvedSurface(cairo_surface_t* surface);
// Whether a bitmap mapped to device pixels by `bitmap_to_device` is drawn at
// most at its own size.
bool notEnlarged(const Matrix& bitmap_to_device);
// The level for `bitmap_to_device` (its translation is ignored).
int mipLevel(const Matrix& bitmap_to_device);

// Flash puts bitmaps drawn at 100 % without rotation or skew on whole device
// pixels: `device` (twips to pixels) with its translation rounded when so.
Matrix pixelAligned(const Matrix& device);

// Cairo's matrix for one of ours.
cairo_matrix_t toCairo(const Matrix& m);

}  // namespace tarnwick::swf::render
