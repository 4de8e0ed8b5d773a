// Multipage PCX (.dcx) holding one page.
#pragma once

#include <cstdio>

#include "picture/picture.h"

namespace tarnwick::imaging {

// Writes the picture as the single page of a DCX file; the page is a PCX
// file as EncodePcx makes it. Throws as EncodePcx and std::runtime_error
// when writing fails.
void WriteDcx(std::FILE* out, const Picture& picture);

}  // namespace tarnwick::imaging
