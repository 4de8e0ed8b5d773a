// The yellow rectangle around the bounds of the clip or button with the
// keyboard focus, drawn over everything else.
#pragma once

#include <cairo.h>

#include "swf/geometry.h"

namespace tarnwick::swf {
class Player;
}

namespace tarnwick::swf::render {

// `stage` maps the main timeline's space to device pixels.
void drawFocusRect(cairo_t* cr, const Player& player, const Matrix& stage);

}  // namespace tarnwick::swf::render
