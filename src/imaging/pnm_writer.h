// Portable anymap: bitmap (P4), greymap (P5) and pixmap (P6), binary.
#pragma once

#include <cstdio>

#include "picture/picture.h"

namespace tarnwick::imaging {

enum class PnmKind {
  Bitmap,   // P4: a pixel is black when its colour is darker than mid grey
  Greymap,  // P5: luminance (77 R + 150 G + 29 B) / 256
  Pixmap,   // P6: R, G, B
  Anymap,   // the fitting one of the three for the picture
};

// The kind Anymap stands for: Bitmap for 1-bit pictures, Greymap for indexed
// pictures whose colour table is all grey, Pixmap otherwise.
PnmKind AnymapKind(const Picture& picture);

// Throws std::runtime_error when writing fails.
void WritePnm(std::FILE* out, const Picture& picture, PnmKind kind);

}  // namespace tarnwick::imaging
