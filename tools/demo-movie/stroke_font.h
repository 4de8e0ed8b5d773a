// Capital letters as strokes on a 4 x 6 grid, for titles drawn as shapes.
#pragma once

#include <string_view>

#include "shape_builder.h"

namespace tarnwick::demo {

// Adds the strokes of `text` to `path` with line style `stroke`, the top-left
// corner of the first letter at (x, y), `unit` twips per grid step and letters
// 6 units apart. Letters without a glyph leave a gap.
void addStrokeText(Path& path, std::string_view text, double x, double y, double unit, int stroke);

}  // namespace tarnwick::demo
