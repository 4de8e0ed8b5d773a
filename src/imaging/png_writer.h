// Portable Network Graphics (.png) through libpng.
#pragma once

#include <cstdio>

#include "picture/picture.h"

namespace tarnwick::imaging {

// Indexed pictures become 8-bit palette images whose PLTE always holds 256
// entries (the picture's table padded with black); 24-bit pictures RGB,
// 32-bit pictures RGBA. Throws std::runtime_error with libpng's message.
void WritePng(std::FILE* out, const Picture& picture);

}  // namespace tarnwick::imaging
