#include "app/movie/bar_scale.h"

#include <cmath>

namespace tarnwick::app {

// llrint rounds in the current mode, which is to nearest with ties to even.
std::int64_t FrameToPixel(std::int64_t frame, std::int64_t frameSpan) {
  const double q = static_cast<double>(kBarPixels) / static_cast<double>(frameSpan);
  return std::llrint(static_cast<long double>(frame) * q);
}

std::int64_t PixelToFrame(std::int64_t pixel, std::int64_t frameSpan) {
  const long double q = static_cast<long double>(kBarPixels) / static_cast<long double>(frameSpan);
  return std::llrint(static_cast<long double>(pixel) / q);
}

}  // namespace tarnwick::app
