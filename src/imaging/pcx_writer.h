// ZSoft PaintBrush (.pcx): 8 bits per pixel, run-length coded, always with a
// 256-colour palette at the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "picture/picture.h"

namespace tarnwick::imaging {

// The PCX file of an indexed picture (1, 4 or 8 bits; the palette is padded
// with black to 256 entries). Throws std::invalid_argument for a picture
// above 8 bits, an empty one, or one wider than 65534 or taller than 65535 pixels.
std::vector<std::uint8_t> EncodePcx(const Picture& picture);

// Writes EncodePcx(picture). Throws std::runtime_error when writing fails.
void WritePcx(std::FILE* out, const Picture& picture);

}  // namespace tarnwick::imaging
