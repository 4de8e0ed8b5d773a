// Whether a point lies on a shape: inside one of its fills, by the shape's
// fill rule, or within half the width of one of its lines.
#pragma once

#include <vector>

#include "swf/shape.h"

namespace tarnwick::swf {

// (x, y) in the shape's own twips. `winding`: the non-zero rule, else even-odd.
bool shapeContains(const ShapeStyles& styles, const std::vector<ShapeRecord>& records, bool winding, double x,
                   double y);
inline bool shapeContains(const Shape& shape, double x, double y) {
  return shapeContains(shape.styles, shape.records, shape.uses_fill_winding_rule, x, y);
}

}  // namespace tarnwick::swf
