#pragma once
// The scale shared by the position bar and the work-area markers: 207 pixels
// stand for the frames from 0 to FrameSpan. Rounding is to nearest, ties to
// even.

#include <cstdint>

namespace tarnwick::app {

constexpr int kBarPixels = 207;
constexpr int kBarFirstPixel = 6;       // x of frame 0 within the bar
constexpr int kStartMarkerLeft = 274;   // markers' leftmost and rightmost places
constexpr int kEndMarkerLeft = 481;
constexpr int kMarkerWidth = 11;

// Round(frame * q) with q = 207 / frameSpan held as a double.
std::int64_t FrameToPixel(std::int64_t frame, std::int64_t frameSpan);

// Round(pixel / (207 / frameSpan)) in extended precision.
std::int64_t PixelToFrame(std::int64_t pixel, std::int64_t frameSpan);

}  // namespace tarnwick::app
