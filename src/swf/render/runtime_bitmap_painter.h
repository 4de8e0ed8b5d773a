// A bitmap made by script (attachBitmap): its pixels at 20 twips each, from
// the origin of the clip that shows it.
#pragma once

#include <cairo.h>

#include "swf/geometry.h"
#include "swf/render/paint_context.h"
#include "swf/runtime_bitmap.h"

namespace tarnwick::swf::render {

void paintRuntimeBitmap(cairo_t* cr, const RuntimeBitmap& bitmap, const Matrix& device,
                        const ColorTransform& transform, bool smoothing, const PaintContext& context);

}  // namespace tarnwick::swf::render
