/*
 * Pins the arithmetic that turns a range of frames and a step into a number of captures, and the
 * two texts that show it. The parameterised cases feed ComputeCaptureCount directly; the text
 * tests fill a WorkArea by hand. The total text reads the stored count, so UpdateCaptureCount has
 * to run after a change to the range or step.
 */
#include "conversion/work_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace tarnwick::conversion {
namespace {

struct CountCase {
  const char* name;
  std::int64_t start;
  std::int64_t end;
  double framesPerCapture;
  std::int32_t expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the range in failure messages
// instead of raw bytes.
void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.start << ".." << c.end << " every " << c.framesPerCapture;
}

class CaptureCountRule : public ::testing::TestWithParam<CountCase> {};

TEST_P(CaptureCountRule, RoundsTheQuotientHalfToEven) {
  const CountCase& c = GetParam();
  EXPECT_EQ(ComputeCaptureCount(c.start, c.end, c.framesPerCapture), c.expected);
}

// 2^40, past what 32 bits can hold.
constexpr std::int64_t kBig = std::int64_t{1} << 40;

// The count is the plain difference divided by the step, so 0 to 99 gives 99 and not 100. The
// names become part of the test names and must be unique, made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureCountRule,
    ::testing::Values(
        CountCase{"whole_movie", 0, 99, 1.0, 99},        // whole movie, every frame
        CountCase{"rounds_up", 0, 99, 4.0, 25},        // 24.75 rounds up
        CountCase{"tie_2_5_to_2", 0, 10, 4.0, 2},         // 2.5: tie goes to the even 2
        CountCase{"tie_3_5_to_4", 0, 14, 4.0, 4},         // 3.5: tie goes to the even 4
        CountCase{"tie_0_5_to_0", 0, 1, 2.0, 0},          // 0.5: tie goes to 0
        CountCase{"tie_1_5_to_2", 0, 3, 2.0, 2},          // 1.5: tie goes to 2
        CountCase{"empty_area", 5, 5, 1.0, 0},          // empty work area
        CountCase{"start_after_end", 10, 3, 2.0, -4},        // start after end: -3.5 ties to -4
        CountCase{"frames_beyond_32_bits", kBig, kBig + 3000, 1000.0, 3},        // 64-bit frame numbers
        CountCase{"span_beyond_32_bits", 0, kBig, 1000.0, 1099511628},         // 64-bit span, 32-bit count
        CountCase{"count_clamped_high", 0, kBig, 1.0, std::numeric_limits<std::int32_t>::max()},
        CountCase{"count_clamped_low", kBig, 0, 1.0, std::numeric_limits<std::int32_t>::min()},
        CountCase{"nothing_opened", 0, 0, 0.0, 0}),         // nothing opened yet: 0 / 0
    [](const ::testing::TestParamInfo<CountCase>& param) { return std::string(param.param.name); });

TEST(CaptureCountRule, KeepsFullPrecisionOfHugeDifferences) {
  // 2^62 + 1 is not representable as a double; extended precision keeps the +1.
  const std::int64_t end = (std::int64_t{1} << 62) + 1;
  // Were both ends first rounded to double, they would meet at 2^62 and the count would be 0.
  EXPECT_EQ(ComputeCaptureCount(end - 3, end, 2.0), 2);  // 1.5 ties to 2
  EXPECT_EQ(ComputeCaptureCount(end - 5, end, 2.0), 2);  // 2.5 ties to 2
}

TEST(WorkAreaTexts, WorkInfoIsTheFrameDifference) {
  WorkArea area;
  area.StartFrame = 0;
  area.EndFrame = 99;
  EXPECT_EQ(WorkInfoText(area), "99 Frames.");
  area.StartFrame = 40;
  area.EndFrame = 40;
  EXPECT_EQ(WorkInfoText(area), "0 Frames.");
  area.StartFrame = kBig;
  area.EndFrame = 3 * kBig;
  // The difference is 2 x 2^40, so the text needs 64-bit arithmetic as well.
  EXPECT_EQ(WorkInfoText(area), "2199023255552 Frames.");
}

TEST(WorkAreaTexts, TotalInfoShowsTheCountOrTheRoundedStepWhenZero) {
  WorkArea area;
  area.EndFrame = 99;
  area.FramesPerCapture = 4.0;
  UpdateCaptureCount(area);
  EXPECT_EQ(area.CaptureCount, 25);
  EXPECT_EQ(TotalInfoText(area), "Total:25 Frames.");

  // An empty range makes the count 0, and the text falls back to the step: 1 here, and 2 for the
  // step of 2.5 below.
  area.StartFrame = area.EndFrame;
  area.FramesPerCapture = 1.0;
  UpdateCaptureCount(area);
  EXPECT_EQ(area.CaptureCount, 0);
  EXPECT_EQ(TotalInfoText(area), "Total:1 Frames.");

  area.FramesPerCapture = 2.5;  // step shown rounded, tie to even
  UpdateCaptureCount(area);
  EXPECT_EQ(TotalInfoText(area), "Total:2 Frames.");
}

TEST(WorkAreaTexts, NewAreaIsAllZero) {
  const WorkArea area;
  EXPECT_EQ(area.FrameSpan, 0);
  EXPECT_EQ(area.CaptureCount, 0);
  EXPECT_EQ(WorkInfoText(area), "0 Frames.");
  // Count and step are both zero in a new area, so even the fallback shows 0.
  EXPECT_EQ(TotalInfoText(area), "Total:0 Frames.");
}

}  // namespace
}  // namespace tarnwick::conversion
