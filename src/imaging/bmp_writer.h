// Windows and OS/2 bitmaps (.bmp) at 1, 4, 8 or 24 bits.
#pragma once

#include <cstdio>

#include "picture/picture.h"

namespace tarnwick::imaging {

struct BmpOptions {
  bool os2 = false;  // OS/2 1.x core header and 3-byte colour table entries
};

// Writes the picture at its own depth (32 bits are written as 24, dropping
// alpha). Throws std::runtime_error when writing fails.
void WriteBmp(std::FILE* out, const Picture& picture, const BmpOptions& options = {});

}  // namespace tarnwick::imaging
