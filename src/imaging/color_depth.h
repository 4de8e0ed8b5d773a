// Bringing a picture to the colour depth a writer is asked for, through the
// GIF unit's colour reduction (octree palettes, monochrome mapping).
#pragma once

#include "gif/color_reduction.h"
#include "picture/picture.h"

namespace tarnwick::imaging {

enum class ColorDepth {
  Monochrome,  // 1 bit: black and white
  Colors16,    // 4 bits with a palette
  Colors256,   // 8 bits with a palette
  TrueColor,   // 24 bits
};

// The black-and-white reduction of one picture through a temporary GIF
// image: 8 bits, a 256-entry table (0 black, 1 white, the rest black).
// Pictures of 8 bits or less are taken as they are, as the GIF image does.
Picture RenderBlackAndWhite(const Picture& picture, gif::DitherKind dither);

// A 1-bit picture (0 black, 1 white) from a picture of any depth; a pixel is
// white when 77 R + 150 G + 29 B exceeds 32512, so black and white stay.
Picture ToOneBit(const Picture& picture);

// The picture at the depth: monochrome by nearest colour, 16 or 256 colours
// by the octree quantiser (indexed pictures that fit keep their colours),
// true colour by expansion.
Picture ConvertToDepth(const Picture& picture, ColorDepth depth);

}  // namespace tarnwick::imaging
