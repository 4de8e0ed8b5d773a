/*
 * Picks a colour depth from the sample settings; an unlisted single-sample size, such as 16 x 1,
 * falls through to true colour.
 */
#include "imaging/save_params.h"

namespace tarnwick::imaging {

ColorDepth DepthOf(const SaveParams& params) {
  if (params.samplesPerPixel == 1) {
    switch (params.bitsPerSample) {
      case 1: return ColorDepth::Monochrome;
      case 4: return ColorDepth::Colors16;
      case 8: return ColorDepth::Colors256;
      default: break;
    }
  }
  return ColorDepth::TrueColor;
}

}  // namespace tarnwick::imaging
