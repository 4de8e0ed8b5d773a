#pragma once
// The frame range of a conversion and the numbers derived from it.

#include <cstdint>
#include <string>

namespace tarnwick::conversion {

// All frame numbers are 0-based, as the player counts them.
struct WorkArea {
  std::int64_t StartFrame = 0;
  std::int64_t EndFrame = 0;
  std::int64_t LastFrame = 0;      // TotalFrames - 1 of the opened movie
  std::int64_t FrameSpan = 0;      // 0: no movie (or one frame); makes the selection inert
  double FramesPerCapture = 0.0;   // movie frames from one captured picture to the next
  std::int32_t CaptureCount = 0;
  std::int64_t PositionFrame = 0;  // frame shown by the position bar
};

// Round((end - start) / framesPerCapture), ties to even. The difference is
// divided in extended precision. A result beyond 32 bits is clamped to the
// 32-bit range; a quotient that is not a number (framesPerCapture 0 with an
// empty range) gives 0.
std::int32_t ComputeCaptureCount(std::int64_t start, std::int64_t end, double framesPerCapture);

// Recomputes area.CaptureCount from its range and FramesPerCapture.
void UpdateCaptureCount(WorkArea& area);

// "<EndFrame - StartFrame> Frames."
std::string WorkInfoText(const WorkArea& area);

// "Total:<CaptureCount> Frames."; with a count of 0 the rounded
// FramesPerCapture is shown instead.
std::string TotalInfoText(const WorkArea& area);

}  // namespace tarnwick::conversion
