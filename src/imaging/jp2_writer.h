// JPEG 2000 through OpenJPEG: a JP2 file or a bare J2K codestream, lossless.
#pragma once

#include <cstdio>

#include "picture/picture.h"

namespace tarnwick::imaging {

enum class Jpeg2000Container { Jp2, J2k };

// Writes the picture in full colour (sRGB, 8 bits a component) whatever its
// depth. Throws std::runtime_error with OpenJPEG's message when it fails.
void WriteJpeg2000(std::FILE* out, const Picture& picture, Jpeg2000Container container);

}  // namespace tarnwick::imaging
