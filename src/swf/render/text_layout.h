// Turning the text of an edit text into styled characters and lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "swf/geometry.h"
#include "swf/text_field_state.h"

namespace tarnwick::swf::render {

struct TextStyle {
  bool bold = false;
  bool italic = false;
  Rgba color;
  double size = 0;  // twips
  bool kerning = false;  // apply the font's kerning pairs
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct StyledText {
  std::u32string text;
  std::vector<std::uint16_t> style;  // per character, into `styles`
  std::vector<TextStyle> styles;
};

// Plain text in one style.
StyledText styledPlain(std::string_view text, const TextStyle& base);

// HTML text: <b>, <i> and <font color size kerning> change the style, <br> and
// paragraph ends break lines, other tags are dropped, the common entities
// decoded.
StyledText styledFromHtml(std::string_view html, const TextStyle& base);

// A field's text in its format runs; `password` shows every character as '*'.
StyledText styledRuns(const std::u32string& text, const std::vector<TextRun>& runs, bool password);

struct LineRange {
  std::size_t begin = 0;
  std::size_t end = 0;  // exclusive
};

// Splits at line breaks (\r, \n, \r\n) and, when `wrap_width` > 0, wraps
// at spaces so that no line is wider than it (the space at a wrap is
// dropped; a single long word is cut). `advance(i)` is the width of
// character i.
template <class Advance>
std::vector<LineRange> breakLines(const std::u32string& text, double wrap_width, Advance advance) {
  std::vector<LineRange> lines;
  std::size_t begin = 0;
  std::size_t last_space = std::u32string::npos;
  double width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'\r' || c == U'\n') {
      lines.push_back({begin, i});
      if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      begin = i + 1;
      width = 0;
      last_space = std::u32string::npos;
      continue;
    }
    const double w = advance(i);
    if (wrap_width > 0 && width + w > wrap_width && i > begin && c != U' ') {
      if (last_space != std::u32string::npos) {
        lines.push_back({begin, last_space});
        begin = last_space + 1;
        width = 0;
        for (std::size_t k = begin; k < i; ++k) width += advance(k);
      } else {
        lines.push_back({begin, i});
        begin = i;
        width = 0;
      }
      last_space = std::u32string::npos;
    }
    if (c == U' ') last_space = i;
    width += w;
  }
  lines.push_back({begin, text.size()});
  return lines;
}

}  // namespace tarnwick::swf::render
