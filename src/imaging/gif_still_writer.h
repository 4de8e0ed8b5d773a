// A still GIF: one image of at most 256 colours, through the GIF unit.
#pragma once

#include <cstdio>

#include "picture/picture.h"

namespace tarnwick::imaging {

// Indexed pictures keep their colour table; deeper pictures are reduced by
// the octree quantiser. Throws the GIF unit's errors and std::runtime_error
// when writing fails.
void WriteGifStill(std::FILE* out, const Picture& picture);

}  // namespace tarnwick::imaging
