// The bitmap filters of placed objects, applied to the premultiplied ARGB32
// layer an object was drawn into: blur, drop shadow, glow, bevel, gradient
// glow and bevel, colour matrix and convolution.
#pragma once

#include <cairo.h>

#include <optional>
#include <vector>

#include "swf/filters.h"
#include "swf/render/layer_pool.h"

namespace tarnwick::swf::render {

// `pixel_scale` is the number of device pixels per pixel of the stage (the
// filters' distances and blur sizes are stage pixels). The object's colour
// transform applies to what the filters made, as Flash applies it to the
// bitmap of a filtered object. `object_box` is the pixels the object's
// bounds cover, where filters that colour empty pixels take effect.
void applyFilters(cairo_surface_t* layer, const std::vector<Filter>& filters, double pixel_scale,
                  const ColorTransform& transform, std::optional<PixelBox> object_box = std::nullopt);

// How far, in device pixels, the filters can carry colour beyond the object.
int filterReach(const std::vector<Filter>& filters, double pixel_scale);

}  // namespace tarnwick::swf::render
