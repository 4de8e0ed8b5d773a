// Resampling of a picture to an exact target size (aspect not kept, no
// cropping), separable, with one of three filters.
#pragma once

#include "picture/picture.h"

namespace tarnwick::imaging {

// The order is the index of the interpolation choice.
enum class ResampleFilter {
  Smooth = 0,    // cubic B-spline
  Sharpen = 1,   // Lanczos-3 windowed sinc
  Sawtooth = 2,  // nearest neighbour: target i takes source floor(i * src / dst)
};

// Returns `source` resampled to width x height. 24- and 32-bit pictures keep
// their depth (every channel, alpha included, is filtered alike); indexed
// pictures come back at 24 bits. A same-size pass leaves the picture unchanged
// with Sharpen and Sawtooth and softens it slightly with Smooth.
// Throws std::invalid_argument for a negative size or for an empty source
// with a non-empty target.
Picture Resample(const Picture& source, int width, int height, ResampleFilter filter);

}  // namespace tarnwick::imaging
