// Text fields: the HTML subset read into format runs and written back,
// format runs under edits, and fields reached and changed by scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/action_writer.h"
#include "support/swf_writer.h"
#include "swf/html_text.h"
#include "swf/player.h"
#include "swf/text_field_state.h"
#include "swf/utf8.h"
#include "swf/traced_movie.h"

namespace tarnwick::swf {
namespace {

using swf_writer::ActionWriter;
using swf_writer::MovieWriter;

// Checks text fields at three levels: HTML parsed into text plus format runs and written back, the
// runs themselves under edits, and whole movies whose scripts create and change fields. The first
// two share this 12-point Arial base format, made from a tag height of 240 twips (240 / 20 = 12).
// The script tests build action bytecode by hand, run it in a small movie and compare the traced
// lines in order, so each expected list reads as a log of the script.
TextFormat plainFormat() {
  EditText tag;
  tag.height = 240;
  return TextFieldState::defaultFormat(tag, "Arial");
}

TEST(HtmlText, ReadsTheTagsIntoTextAndFormats) {
  const struct {
    const char* html;
    const char* text;  // \r for line breaks
    // Counts characters of the parsed text, not of the markup: in "<p>one</p><p>two</p>" index 4
    // is the "t" of "two", after the \r.
    std::size_t at;    // a character whose format is checked
    bool bold;
    std::uint32_t color;
    double size;
  } cases[] = {
      {"a<b>b</b>c", "abc", 1, true, 0, 12},
      {"<p>one</p><p>two</p>", "one\rtwo\r", 4, false, 0, 12},
      {"x<br>y", "x\ry", 2, false, 0, 12},
      {"<FONT COLOR='#FF0000' SIZE=\"20\">red</FONT>", "red", 0, false, 0xFF0000, 20},
      {"<font size=\"+4\">big</font>", "big", 0, false, 0, 16},
      {"&lt;&amp;&gt;&#65;&unknown;", "<&>A&unknown;", 3, false, 0, 12},
      {"<unknown>kept</unknown>", "kept", 0, false, 0, 12},
      {"<b>open to the end", "open to the end", 5, true, 0, 12},
      {"cut <font", "cut ", 0, false, 0, 12},
  };
  for (const auto& c : cases) {
    const HtmlContent content = parseHtmlText(c.html, plainFormat(), false);
    EXPECT_EQ(toUtf8(content.text), c.text) << c.html;
    TextFieldState state;
    state.text = content.text;
    // A parse result has no format lookup of its own here, so text and runs are put into a field
    // state to use formatOf.
    state.runs = content.runs;
    ASSERT_FALSE(content.runs.empty()) << c.html;
    // Runs store exclusive ends, so the last end must equal the text length or some characters
    // would have no format.
    EXPECT_EQ(content.runs.back().end, content.text.size()) << c.html;
    const TextFormat f = state.formatOf(c.at, c.at + 1);
    EXPECT_EQ(f.bold.value_or(false), c.bold) << c.html;
    // The fallback 1 differs from the expected colours, so a missing colour can't pass for black,
    // which is 0.
    EXPECT_EQ(f.color.value_or(1), c.color) << c.html;
    EXPECT_EQ(f.size.value_or(0), c.size) << c.html;
  }
}

// With condensing, the two blanks, the newline and the next blank become one space. Without it,
// the newline survives as the line break \r.
TEST(HtmlText, CondensesWhiteSpaceOnlyWhenAsked) {
  EXPECT_EQ(toUtf8(parseHtmlText("a  \n b", plainFormat(), true).text), "a b");
  EXPECT_EQ(toUtf8(parseHtmlText("a\nb", plainFormat(), false).text), "a\rb");
}

TEST(HtmlText, SurvivesHostileInput) {
  std::string deep;
  // Leaves 10,000 tags open around a single character, which tests deep nesting without any
  // closing tag.
  for (int i = 0; i < 5000; ++i) deep += "<b><font size=\"1\">";
  deep += "x";
  // The NUL is built with a count because a plain literal converted to std::string would end at
  // it.
  for (const std::string& html : {deep, std::string("<<<>>>&&&;<"), std::string("<p align=>"),
                                  std::string("<a href=\"unterminated>t"), std::string(1, '\0') + "<\xff\xfe>"}) {
    const HtmlContent content = parseHtmlText(html, plainFormat(), false);
    // Must be an ASSERT: calling back() on an empty vector is undefined.
    ASSERT_FALSE(content.runs.empty());
    EXPECT_EQ(content.runs.back().end, content.text.size());
    // Writing back gives markup exactly when there is text, even after malformed tags.
    EXPECT_EQ(htmlTextOf(content.text, content.runs).empty(), content.text.empty());
  }
}

TEST(HtmlText, WritesParagraphsWithTheirFonts) {
  // The <br> splits the output into two P elements, each restating the font. Bold and underline
  // change inside one FONT, as face, size and colour stay the same.
  const HtmlContent content = parseHtmlText("hello <b>bold</b> <u>under</u><br>next", plainFormat(), false);
  EXPECT_EQ(htmlTextOf(content.text, content.runs),
            "<P ALIGN=\"LEFT\"><FONT FACE=\"Arial\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">"
            "hello <B>bold</B> <U>under</U></FONT></P>"
            "<P ALIGN=\"LEFT\"><FONT FACE=\"Arial\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">"
            "next</FONT></P>");
  // A margin or leading adds the TEXTFORMAT wrapper that the default format leaves out, and it
  // names just the values that were set. The text is set directly, not parsed, so its "<" must
  // come out escaped.
  TextFormat margins = plainFormat();
  margins.left_margin = 5;
  margins.leading = 2;
  TextFieldState state;
  state.setText(U"a<b", margins);
  EXPECT_EQ(htmlTextOf(state.text, state.runs),
            "<TEXTFORMAT LEFTMARGIN=\"5\" LEADING=\"2\"><P ALIGN=\"LEFT\"><FONT FACE=\"Arial\" SIZE=\"12\" "
            "COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">a&lt;b</FONT></P></TEXTFORMAT>");
}

TEST(TextRuns, FormatsSplitJoinAndFollowEdits) {
  TextFieldState s;
  s.setText(U"abcdef", plainFormat());
  TextFormat bold;
  bold.bold = true;
  // The format sets bold alone, so the other properties stay. The runs become [0,2), [2,4) and
  // [4,6).
  s.setFormat(2, 4, bold);
  ASSERT_EQ(s.runs.size(), 3u);
  EXPECT_EQ(s.runs[0].end, 2u);
  EXPECT_EQ(s.runs[1].end, 4u);
  // Mixed ranges leave the part they differ in unknown; shared parts stay.
  EXPECT_FALSE(s.formatOf(1, 3).bold.has_value());
  // Characters 1 and 2 differ in bold but agree on size, so just the size is known.
  EXPECT_EQ(s.formatOf(1, 3).size, 12.0);
  EXPECT_EQ(s.formatOf(2, 4).bold, true);
  // Undoing the change joins the runs again.
  TextFormat plain;
  plain.bold = false;
  s.setFormat(0, 6, plain);
  EXPECT_EQ(s.runs.size(), 1u);
  // Inserted text takes its own (complete) format; the text after it keeps its own.
  s.setFormat(4, 6, bold);
  TextFormat bold_text = plainFormat();
  bold_text.bold = true;
  // Replaces "bcde" in "abcdef" and keeps "a" and the bold "f". The new text has the same complete
  // format as "f", so both join in one run: [0,1) plain and [1,4) bold.
  s.replace(1, 5, U"XY", bold_text);
  EXPECT_EQ(toUtf8(s.text), "aXYf");
  ASSERT_EQ(s.runs.size(), 2u);
  EXPECT_EQ(s.runs[0].end, 1u);
  EXPECT_EQ(s.formatOf(1, 4).bold, true);
  // Out-of-range edits are clamped, and clearing keeps one run.
  s.replace(10, 20, U"!", plainFormat());
  // The start 10 was clamped to the length 4, which turned the replacement into an append.
  EXPECT_EQ(toUtf8(s.text), "aXYf!");
  s.replace(0, 100, U"", bold_text);
  EXPECT_TRUE(s.text.empty());
  // An empty text still has a run, ending at 0, so the rule that the last end equals the length
  // holds here too.
  ASSERT_EQ(s.runs.size(), 1u);
  EXPECT_EQ(s.runs[0].end, 0u);
}

// Script helpers: push a call's arguments (last first), then call.
ActionWriter& callMethod(ActionWriter& w, const char* object, const char* method, int args) {
  // The arguments must already be on the stack, and args must equal their number. The call leaves
  // its result there, so callers follow with 0x26 to trace it or 0x17 to drop it.
  return w.pushInteger(args).pushString(object).raw(0x1C).pushString(method).raw(0x52);
}
// Looks up the object by name when the script runs, so a removed or never created object traces as
// undefined.
ActionWriter& traceMember(ActionWriter& w, const char* object, const char* name) {
  return w.pushString(object).raw(0x1C).pushString(name).raw(0x4E).raw(0x26);
}

// Declared ahead because the overload below forwards to it. The default arguments stand here and
// must not be repeated at the definition.
std::vector<std::string> traced(const std::vector<std::uint8_t>& script, int version = 8, bool named_field = false);
std::vector<std::string> traced(const ActionWriter& script, int version = 8, bool named_field = false) {
  return traced(script.bytes(), version, named_field);
}

// Builds a one-frame movie around the script. The version decides which script features exist, and
// the tagged field is placed in the same frame as the script so that the script can find it by
// name.
std::vector<std::string> traced(const std::vector<std::uint8_t>& script, int version, bool named_field) {
  MovieWriter movie(version);
  if (named_field) {
    swf_writer::EditTextSpec spec;
    spec.bounds = {0, 0, 2000, 400};
    spec.text = "from the tag";
    spec.outlines = false;
    movie.defineEditText(1, spec);
    swf_writer::Placement p;
    p.character_id = 1;
    p.name = "tagged";
    movie.place(1, p);
  }
  movie.doAction(script);
  movie.showFrame();
  return tracedLines(movie);
}

TEST(TextFieldScript, CreatedFieldsTakeTextFormatsAndProperties) {
  ActionWriter w;
  // _root.createTextField("t", 5, 10.7, 20, 100, 30): whole pixels; trace(t._x); trace(t.getDepth())
  w.pushInteger(30).pushInteger(100).pushInteger(20).pushNumber(10.7).pushInteger(5).pushString("t");
  // The six arguments were pushed from last to first, so "t" lies on top, under the count.
  w.pushInteger(6).pushString("_root").raw(0x1C).pushString("createTextField").raw(0x52).raw(0x26);
  traceMember(w, "t", "_x");
  callMethod(w, "t", "getDepth", 0).raw(0x26);
  // t.text = "line1\nline2"; trace(t.length)
  w.pushString("t").raw(0x1C).pushString("text").pushString("line1\nline2").raw(0x4F);
  traceMember(w, "t", "length");
  // t.html = true; t.htmlText = "<b>x</b>y"; trace(t.text); trace(t.getTextFormat(0).bold); trace(t.getTextFormat().bold)
  w.pushString("t").raw(0x1C).pushString("html").raw(0x96, {5, 1}).raw(0x4F);
  w.pushString("t").raw(0x1C).pushString("htmlText").pushString("<b>x</b>y").raw(0x4F);
  traceMember(w, "t", "text");
  w.pushInteger(0);
  callMethod(w, "t", "getTextFormat", 1).pushString("bold").raw(0x4E).raw(0x26);
  // Without an index the format covers the whole text. "x" is bold and "y" is not, so bold reads
  // as null, the script's view of a mixed range.
  callMethod(w, "t", "getTextFormat", 0).pushString("bold").raw(0x4E).raw(0x26);
  // t.autoSize = true; trace(t.autoSize); t.removeTextField(); trace(t._x)
  w.pushString("t").raw(0x1C).pushString("autoSize").raw(0x96, {5, 1}).raw(0x4F);
  traceMember(w, "t", "autoSize");
  callMethod(w, "t", "removeTextField", 0).raw(0x17);
  traceMember(w, "t", "_x");
  // In order: the created field, x cut from 10.7 to 10, the depth, the 11 characters with the
  // newline as one, the text without tags, bold at 0, bold over all, autoSize true read back as
  // "left", and the removed field.
  EXPECT_EQ(traced(w), (std::vector<std::string>{"_level0.t", "10", "5", "11", "xy", "true", "null", "left",
                                                  "undefined"}));
  // Before SWF 8 the new field is not returned, and before 6 there is no such method.
  ActionWriter older;
  older.pushInteger(30).pushInteger(100).pushInteger(0).pushInteger(0).pushInteger(1).pushString("u");
  older.pushInteger(6).pushString("_root").raw(0x1C).pushString("createTextField").raw(0x52).raw(0x26);
  traceMember(older, "u", "text");
  // The second line is an empty string, not undefined: the field was made although the call
  // returned nothing.
  EXPECT_EQ(traced(older, 7), (std::vector<std::string>{"undefined", ""}));
  EXPECT_EQ(traced(older, 5), (std::vector<std::string>{"undefined", "undefined"}));
}

// Checks the binding in both directions: first an unset variable takes the field's text, then
// assigning the variable changes the field, and last assigning the text changes the variable.
TEST(TextFieldScript, TimelineFieldsAreFoundByNameAndFollowTheirVariable) {
  ActionWriter w;
  traceMember(w, "tagged", "text");
  // tagged.variable = "v"; trace(v): the field gives an unset variable its text.
  w.pushString("tagged").raw(0x1C).pushString("variable").pushString("v").raw(0x4F);
  w.pushString("v").raw(0x1C).raw(0x26);
  // v = "changed"; trace(tagged.text)
  w.pushString("v").pushString("changed").raw(0x1D);
  traceMember(w, "tagged", "text");
  // tagged.text = "typed"; trace(v)
  w.pushString("tagged").raw(0x1C).pushString("text").pushString("typed").raw(0x4F);
  w.pushString("v").raw(0x1C).raw(0x26);
  EXPECT_EQ(traced(w, 8, true),
            (std::vector<std::string>{"from the tag", "from the tag", "changed", "typed"}));
}

TEST(TextFieldScript, FocusMovesWithEventsAndSelectsAFieldsText) {
  ActionWriter w;
  // _root.createTextField("t", 1, 0, 0, 100, 20); t.text = "abcd";
  w.pushInteger(20).pushInteger(100).pushInteger(0).pushInteger(0).pushInteger(1).pushString("t");
  // Drops the returned field so that it doesn't stay on the stack.
  w.pushInteger(6).pushString("_root").raw(0x1C).pushString("createTextField").raw(0x52).raw(0x17);
  w.pushString("t").raw(0x1C).pushString("text").pushString("abcd").raw(0x4F);
  // t.onSetFocus = function (old) { trace("set " + old); }
  w.pushString("t").raw(0x1C).pushString("onSetFocus");
  std::vector<std::uint8_t> body = ActionWriter().pushString("set ").pushString("old").raw(0x1C).raw(0x21).raw(0x26).bytes();
  // A 0 inside the function body would end the actions there.
  body.pop_back();  // the closing 0
  std::vector<std::uint8_t> define = {0, 1, 0, 'o', 'l', 'd', 0};  // no name, one parameter "old"
  // The body's size follows as two bytes, low byte first. For 300 bytes that is 0x2C, 0x01.
  define.push_back(static_cast<std::uint8_t>(body.size() & 0xFF));
  define.push_back(static_cast<std::uint8_t>(body.size() >> 8));
  // The record holds just the function's header. The body must follow it directly as plain
  // actions, so the script is put together in a byte vector from here on.
  w.raw(0x9B, define);
  std::vector<std::uint8_t> code = w.bytes();
  // Without this, the script would end before the function body.
  code.pop_back();
  code.insert(code.end(), body.begin(), body.end());
  // Starts a fresh writer for the actions after the body. Its first one, 0x4F, stores the function
  // in t.onSetFocus, using the object and name pushed before the definition.
  w = ActionWriter();
  w.raw(0x4F);
  traceMember(w, "t", "length");
  // trace(Selection.getBeginIndex()); Selection.setFocus(t); trace(Selection.getFocus()); trace(getEndIndex())
  callMethod(w, "Selection", "getBeginIndex", 0).raw(0x26);
  w.pushString("t").raw(0x1C);
  // The handler runs inside this call, so its line comes before the call's own result.
  callMethod(w, "Selection", "setFocus", 1).raw(0x26);
  callMethod(w, "Selection", "getFocus", 0).raw(0x26);
  callMethod(w, "Selection", "getEndIndex", 0).raw(0x26);
  // Selection.setSelection(1, 3); t.replaceSel("X"); trace(t.text); trace(Selection.getCaretIndex())
  w.pushInteger(3).pushInteger(1);
  callMethod(w, "Selection", "setSelection", 2).raw(0x17);
  w.pushString("X");
  callMethod(w, "t", "replaceSel", 1).raw(0x17);
  traceMember(w, "t", "text");
  // Replacing "bc" leaves the caret behind the inserted "X", at 2.
  callMethod(w, "Selection", "getCaretIndex", 0).raw(0x26);
  // t._visible = false drops the focus.
  w.pushString("t").raw(0x1C).pushString("_visible").raw(0x96, {5, 0}).raw(0x4F);
  callMethod(w, "Selection", "getFocus", 0).raw(0x26);
  const std::vector<std::uint8_t> rest = w.bytes();
  // This part keeps its closing 0, which ends the joined script.
  code.insert(code.end(), rest.begin(), rest.end());
  // The -1 is the index without a focused field, and "set null" shows that nothing had the focus
  // before. The end index 4 shows that taking focus selected all of "abcd".
  EXPECT_EQ(traced(code), (std::vector<std::string>{"4", "-1", "set null", "true", "_level0.t", "4", "aXd", "2", "null"}));
}

TEST(TextFieldScript, StyleSheetsReadCssAndTurnStylesIntoFormats) {
  ActionWriter w;
  // s = new TextField.StyleSheet();
  w.pushString("s").pushInteger(0).pushString("TextField").raw(0x1C).pushString("StyleSheet").raw(0x53).raw(0x1D);
  // trace(s.parseCSS("p, h { color: #FF0000; font-size: 12.7px }"))
  w.pushString("p, h { color: #FF0000; font-size: 12.7px }");
  callMethod(w, "s", "parseCSS", 1).raw(0x26);
  // trace(s.parseCSS("h { color: #00FF00 } bad { nocolon }")): refused whole, nothing changes
  w.pushString("h { color: #00FF00 } bad { nocolon }");
  // One bad rule refuses the whole sheet, so "h" keeps the style from the first one, font size
  // included.
  callMethod(w, "s", "parseCSS", 1).raw(0x26);
  // trace(s.getStyle("h").fontSize): values keep their trailing blanks; trace(s.getStyle("bad"))
  w.pushString("h");
  callMethod(w, "s", "getStyle", 1).pushString("fontSize").raw(0x4E).raw(0x26);
  w.pushString("bad");
  callMethod(w, "s", "getStyle", 1).raw(0x26);
  // f = s.transform(s.getStyle("p")); trace(f.color); trace(f.size); trace(f.display)
  w.pushString("f").pushString("p");
  // The stack holds "f" and then "p". getStyle takes "p" and leaves the style as the single
  // argument of transform, and 0x1D then stores the result under the "f" still waiting below.
  callMethod(w, "s", "getStyle", 1).pushInteger(1).pushString("s").raw(0x1C).pushString("transform").raw(0x52).raw(0x1D);
  traceMember(w, "f", "color");
  traceMember(w, "f", "size");
  // The style names no display, so "block" is the default given by transform.
  traceMember(w, "f", "display");
  // trace(s.transform(null)); trace(s.getStyleNames().length)
  w.raw(0x96, {2});
  // The pushed value is null, and transform answers null instead of a format.
  callMethod(w, "s", "transform", 1).raw(0x26);
  callMethod(w, "s", "getStyleNames", 0).pushString("length").raw(0x4E).raw(0x26);
  // 16711680 is 0xFF0000 in decimal, and the size 12.7px becomes the whole number 12. The final 2
  // counts "p" and "h": a selector list makes one style per name, and the refused sheet added
  // none.
  EXPECT_EQ(traced(w), (std::vector<std::string>{"true", "false", "12.7px ", "null", "16711680", "12", "block", "null", "2"}));
}

}  // namespace
}  // namespace tarnwick::swf
