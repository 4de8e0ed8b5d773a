// Colour reduction of true-colour pictures to 8-bit indexed pictures.
#pragma once

#include "picture/picture.h"

namespace tarnwick::gif {

enum class PaletteMode {
  PaletteNone,        // no reduction: a 24-bit copy
  PaletteWeb216,      // the 6x6x6 web cube, index 36r + 6g + b
  PaletteMonochrome,  // 0 black, 1 white
  PaletteOctree,      // at most 2^paletteBits colours chosen from the picture
};

enum class DitherKind {
  NearestColor,
  DiffuseFloydSteinberg,
  DiffuseStucki,
};

// Reduces a picture of any depth to 8 bits per pixel with a 256-entry colour
// table (the palette in order, then black). Rows are scanned serpentine.
// paletteBits (1..8) only matters for PaletteOctree. PaletteNone returns a
// 24-bit copy. The input is left unchanged.
Picture ReducePicture(const Picture& picture, PaletteMode mode, DitherKind dither,
                      int paletteBits = 8);

}  // namespace tarnwick::gif
