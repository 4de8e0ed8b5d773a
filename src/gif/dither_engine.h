// Maps a 24-bit picture to palette indices, row by row in serpentine order
// (even rows left to right, odd rows right to left), with or without error
// diffusion.
#pragma once

#include "gif/color_reduction.h"
#include "picture/picture.h"

namespace tarnwick::gif {

// source: 24 bits (B, G, R); target: 8 bits of the same size. Lookup is one of
// the lookups of color_lookup.h.
template <class Lookup>
void MapPicture(const Picture& source, Picture& target, DitherKind kind, Lookup& lookup);

}  // namespace tarnwick::gif
