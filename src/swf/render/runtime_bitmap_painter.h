// A bitmap made by script (attachBitmap): its pixels at 20 twips each, from
// the origin of the clip that shows it.
#pragma once

#include <cairo.h>

#include "swf/geometry.h"
#include "swf/render/cairo_handles.h"
#include "swf/render/paint_context.h"
#include "swf/runtime_bitmap.h"

namespace tarnwick::swf::render {

// The bitmap's pixels in a cairo surface under a colour transform (masks
// keep only the alpha); null when cairo has no room for it.
SurfacePtr runtimeBitmapSurface(const RuntimeBitmap& bitmap, const ColorTransform& transform, bool mask);

void paintRuntimeBitmap(cairo_t* cr, const RuntimeBitmap& bitmap, const Matrix& device,
                        const ColorTransform& transform, bool smoothing, const PaintContext& context);

}  // namespace tarnwick::swf::render
