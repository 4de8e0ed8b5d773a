// A morph shape at one ratio, as the plain shape records and styles it shows.
#pragma once

#include <cstdint>
#include <vector>

#include "swf/shape.h"

namespace tarnwick::swf {

struct MorphFrame {
  ShapeStyles styles;
  std::vector<ShapeRecord> records;
};

// `ratio` 0 is the start shape, 65535 the end shape. Edge records are paired
// in order; a straight edge paired with a curve becomes a curve.
MorphFrame interpolateMorph(const MorphShape& morph, std::uint16_t ratio);

}  // namespace tarnwick::swf
