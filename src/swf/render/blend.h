// Compositing a finished layer onto the surface below with a blend mode.
#pragma once

#include <cairo.h>

#include "swf/filters.h"

namespace tarnwick::swf::render {

// `target` draws on an image surface of the same size as `layer`.
void compositeLayer(cairo_t* target, cairo_surface_t* layer, BlendMode mode);

}  // namespace tarnwick::swf::render
