#include "swf/render/text_layout.h"
#include "swf/utf8.h"

#include <gtest/gtest.h>

namespace tarnwick::swf::render {
namespace {

// The characters of each line.
std::vector<std::u32string> lines(const std::u32string& text, double wrap) {
  std::vector<std::u32string> out;
  for (const LineRange& r : breakLines(text, wrap, [](std::size_t) { return 1.0; })) {
    out.push_back(text.substr(r.begin, r.end - r.begin));
  }
  return out;
}

TEST(TextLayout, HtmlTagsSetTheStyleOfEachCharacter) {
  TextStyle base;
  base.color = {0, 0, 0, 255};
  base.size = 240;
  const StyledText t = styledFromHtml(
      "<p align=\"left\"><font color=\"#ff8000\" size=\"30\">a &amp; <b>b<i>c</i></b></font></p><p>d<br/>e</p>", base);
  EXPECT_EQ(t.text, U"a & bc\nd\ne");
  ASSERT_EQ(t.style.size(), t.text.size());
  const TextStyle& a = t.styles[t.style[0]];
  EXPECT_EQ(a.color, (Rgba{255, 128, 0, 255}));
  EXPECT_EQ(a.size, 600);
  EXPECT_FALSE(a.bold);
  const TextStyle& b = t.styles[t.style[4]];
  EXPECT_TRUE(b.bold);
  EXPECT_FALSE(b.italic);
  const TextStyle& c = t.styles[t.style[5]];
  EXPECT_TRUE(c.bold);
  EXPECT_TRUE(c.italic);
  EXPECT_EQ(t.styles[t.style[7]], base);  // after </font>
  EXPECT_EQ(styledFromHtml("x &lt;y&gt; &unknown; <b", base).text, U"x <y> &unknown; ");
}

TEST(TextLayout, Utf8DecodesAndBadBytesStandForThemselves) {
  EXPECT_EQ(toUtf32("a\xC3\xA9\xE2\x82\xAC"), U"a\u00E9\u20AC");
  EXPECT_EQ(toUtf32("\xC3(\xE2"), std::u32string({0xC3, U'(', 0xE2}));
}

TEST(TextLayout, LinesBreakAtNewlinesAndWrapAtSpaces) {
  EXPECT_EQ(lines(U"ab\r\ncd\ref", 0), (std::vector<std::u32string>{U"ab", U"cd", U"ef"}));
  EXPECT_EQ(lines(U"one two three", 7), (std::vector<std::u32string>{U"one two", U"three"}));
  EXPECT_EQ(lines(U"abcdefgh", 3), (std::vector<std::u32string>{U"abc", U"def", U"gh"}));
  EXPECT_EQ(lines(U"", 3), (std::vector<std::u32string>{U""}));
}

}  // namespace
}  // namespace tarnwick::swf::render
