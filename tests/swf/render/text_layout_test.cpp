#include "swf/render/text_layout.h"

#include <gtest/gtest.h>

namespace tarnwick::swf::render {
namespace {

TEST(TextLayout, HtmlBecomesPlainTextWithLineBreaks) {
  EXPECT_EQ(plainFromHtml("<p align=\"left\"><font size=\"12\">a &amp; b</font></p><p>c<br/>d</p>"),
            "a & b\nc\nd");
  EXPECT_EQ(plainFromHtml("x &lt;y&gt; &unknown; <b"), "x <y> &unknown; ");
}

TEST(TextLayout, Utf8DecodesAndBadBytesStandForThemselves) {
  EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE2\x82\xAC"), U"a\u00E9\u20AC");
  EXPECT_EQ(decodeUtf8("\xC3(\xE2"), std::u32string({0xC3, U'(', 0xE2}));
}

TEST(TextLayout, LinesBreakAtNewlinesAndWrapAtSpaces) {
  const auto unit = [](char32_t) { return 1.0; };
  EXPECT_EQ(breakLines(U"ab\r\ncd\ref", 0, unit), (std::vector<std::u32string>{U"ab", U"cd", U"ef"}));
  EXPECT_EQ(breakLines(U"one two three", 7, unit),
            (std::vector<std::u32string>{U"one two", U"three"}));
  EXPECT_EQ(breakLines(U"abcdefgh", 3, unit), (std::vector<std::u32string>{U"abc", U"def", U"gh"}));
}

}  // namespace
}  // namespace tarnwick::swf::render
