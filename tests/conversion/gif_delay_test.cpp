/*
 * Pins how a delay typed in seconds turns into whole hundredths for the GIF plus a tidied text.
 * Each test calls ParseGifDelay afresh and checks its result, so no order or state links them.
 */
#include "conversion/gif_delay.h"

#include <gtest/gtest.h>

namespace tarnwick::conversion {
namespace {

TEST(GifDelay, SecondsBecomeRoundedHundredthsAndShortestText) {
  struct Case { const char* typed; int hundredths; const char* text; };
  // 0.125 and 0.135 are ties at 12.5 and 13.5 hundredths and go to the even neighbour, 12 and 14,
  // while the text keeps its three decimals.
  for (const Case c : {Case{"0.05", 5, "0.05"}, Case{"0.1", 10, "0.1"}, Case{"2", 200, "2"},
                       Case{"2.", 200, "2"}, Case{"0.50", 50, "0.5"}, Case{" 1 ", 100, "1"},
                       Case{"0.125", 12, "0.125"}, Case{"0.135", 14, "0.135"},
                       Case{"0", 0, "0"}, Case{"655.35", 65535, "655.35"}}) {
    const GifDelay delay = ParseGifDelay(c.typed);
    EXPECT_EQ(delay.hundredths, c.hundredths) << c.typed;
    EXPECT_EQ(delay.text, c.text) << c.typed;
  }
}

TEST(GifDelay, TextThatIsNotANumberReadsAsATenth) {
  for (const char* typed : {"", " ", "abc", "1,5", "0.1s", "inf", "nan", "..", "-"}) {
    const GifDelay delay = ParseGifDelay(typed);
    EXPECT_EQ(delay.hundredths, 10) << typed;
    EXPECT_EQ(delay.text, "0.1") << typed;
  }
}

TEST(GifDelay, DelaysBeyondTheFieldAreHeldAtItsLimitsInsteadOfWrapping) {
  EXPECT_EQ(ParseGifDelay("1000").hundredths, 65535);  // not 100000 & 0xFFFF = 34464
  // Above the limit the text still shows the 1000 that was typed; below zero it becomes 0 as well.
  EXPECT_EQ(ParseGifDelay("1000").text, "1000");
  EXPECT_EQ(ParseGifDelay("655.36").hundredths, 65535);
  EXPECT_EQ(ParseGifDelay("1e300").hundredths, 65535);
  EXPECT_EQ(ParseGifDelay("-1").hundredths, 0);
  EXPECT_EQ(ParseGifDelay("-1").text, "0");
}

}  // namespace
}  // namespace tarnwick::conversion
