// Truevision Targa (.tga): black and white, colour-mapped or true colour,
// with or without run-length compression.
#pragma once

#include <cstdio>

#include "picture/picture.h"

namespace tarnwick::imaging {

struct TgaOptions {
  bool compressed = true;  // run-length packets, never across rows
};

// 1-bit pictures become black-and-white images (8-bit grey of 0 and 255, the
// depth Targa readers take), 4- and 8-bit pictures colour-mapped images with
// 24-bit map entries, 24- and 32-bit pictures true-colour images.
// Throws std::runtime_error when writing fails.
void WriteTga(std::FILE* out, const Picture& picture, const TgaOptions& options = {});

}  // namespace tarnwick::imaging
