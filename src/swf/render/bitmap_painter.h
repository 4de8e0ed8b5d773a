// A bitmap character placed on a display list by itself: its pixels at 20
// twips each, from the origin of the object.
#pragma once

#include <cairo.h>

#include "swf/characters.h"
#include "swf/render/paint_context.h"

namespace tarnwick::swf::render {

void paintBitmap(cairo_t* cr, const Bitmap& bitmap, const Matrix& device, const ColorTransform& transform,
                 const PaintContext& context);

}  // namespace tarnwick::swf::render
