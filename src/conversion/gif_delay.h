// The frame delay of an animated GIF, typed in seconds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick::conversion {

struct GifDelay {
  std::uint16_t hundredths = 10;  // the graphic control extension's DelayTime
  std::string text = "0.1";       // the seconds in their shortest form
};

// Reads the delay text as a decimal number of seconds; text that is not a
// finite number reads as 0.1. The seconds are rounded (half to even) to
// hundredths; a negative delay counts as 0 and anything above 655.35 s is
// stored as the largest delay a GIF can hold, 65535.
GifDelay ParseGifDelay(std::string_view text);

}  // namespace tarnwick::conversion
