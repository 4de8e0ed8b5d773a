#include "conversion/work_area.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace tarnwick::conversion {
namespace {

// Nearest integer with ties to even, clamped into [lo, hi]; NaN gives 0.
template <typename Int>
Int RoundClamped(long double value) {
  if (std::isnan(value)) return 0;
  constexpr auto lo = static_cast<long double>(std::numeric_limits<Int>::min());
  constexpr auto hi = static_cast<long double>(std::numeric_limits<Int>::max());
  const int previous = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const long double rounded = std::nearbyint(value);
  std::fesetround(previous);
  if (rounded <= lo) return std::numeric_limits<Int>::min();
  if (rounded >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(rounded);
}

}  // namespace

std::int32_t ComputeCaptureCount(std::int64_t start, std::int64_t end, double framesPerCapture) {
  // The subtraction itself can overflow only for ranges no movie has; do it in
  // extended precision so that even those stay defined.
  const long double difference =
      static_cast<long double>(end) - static_cast<long double>(start);
  return RoundClamped<std::int32_t>(difference / static_cast<long double>(framesPerCapture));
}

void UpdateCaptureCount(WorkArea& area) {
  area.CaptureCount = ComputeCaptureCount(area.StartFrame, area.EndFrame, area.FramesPerCapture);
}

std::string WorkInfoText(const WorkArea& area) {
  const long double difference =
      static_cast<long double>(area.EndFrame) - static_cast<long double>(area.StartFrame);
  return std::to_string(RoundClamped<std::int64_t>(difference)) + " Frames.";
}

std::string TotalInfoText(const WorkArea& area) {
  const std::int64_t shown = area.CaptureCount != 0
                                 ? area.CaptureCount
                                 : RoundClamped<std::int64_t>(area.FramesPerCapture);
  return "Total:" + std::to_string(shown) + " Frames.";
}

}  // namespace tarnwick::conversion
