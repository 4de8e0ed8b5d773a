// Windows icons (.ico) holding one or more images.
#pragma once

#include <cstdio>
#include <span>

#include "picture/picture.h"

namespace tarnwick::imaging {

struct IconImage {
  Picture colours;  // 4- or 8-bit indexed, or 32-bit with straight alpha; at most 256 square
  Picture mask;     // 1 bit a pixel, index 1 = transparent; empty: opaque, or for
                    // 32 bits transparent wherever alpha is 0
};

// Writes the images in order, each as a bitmap with its AND mask.
// Throws std::invalid_argument for an image that an icon cannot hold and
// std::runtime_error when writing fails.
void WriteIco(std::FILE* out, std::span<const IconImage> images);

}  // namespace tarnwick::imaging
