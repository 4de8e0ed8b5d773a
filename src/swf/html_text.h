// The HTML subset of text fields: reading it into text and format runs,
// and writing a field's runs back as the player shows them in htmlText.
// Any input is accepted: unknown tags are dropped, a tag left open at the
// end is ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "swf/text_field_state.h"

namespace tarnwick::swf {

struct HtmlContent {
  std::u32string text;
  std::vector<TextRun> runs;
};

// `base` is the format outside every tag; with `condense_white` runs of
// blanks become one space and line breaks in the source are dropped. Only a
// `multiline` field breaks lines at <br> and paragraph ends.
HtmlContent parseHtmlText(std::string_view html, const TextFormat& base, bool condense_white, bool multiline = true);

// <TEXTFORMAT>, <P> or <LI>, <FONT>, <A>, <B>, <I> and <U> per paragraph; empty for no text.
std::string htmlTextOf(const std::u32string& text, const std::vector<TextRun>& runs);

// Text with the five characters that markup uses written as entities.
std::string escapeHtml(std::string_view text);

}  // namespace tarnwick::swf
