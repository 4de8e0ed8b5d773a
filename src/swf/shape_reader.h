// Reading of DefineShape 1-4, DefineMorphShape 1-2 and glyph shapes.
#pragma once

#include <vector>

#include "swf/byte_reader.h"
#include "swf/shape.h"

namespace tarnwick::swf {

// The body of a DefineShape tag of the given version (1..4).
Shape readShape(ByteReader& in, int version);
// The body of a DefineMorphShape tag of the given version (1..2).
MorphShape readMorphShape(ByteReader& in, int version);
// A SHAPE record without styles (glyphs, morph edges): bit counts, then edges.
std::vector<ShapeRecord> readShapeWithoutStyles(ByteReader& in, int version);

}  // namespace tarnwick::swf
