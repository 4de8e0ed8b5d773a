// Turning the initial text of an edit text into lines of characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::swf::render {

// The text shown for HTML content: tags dropped, <br> and paragraph ends as
// line breaks, the common entities decoded.
std::string plainFromHtml(std::string_view html);

// UTF-8 to code points; bytes that are not valid UTF-8 stand for themselves.
std::u32string decodeUtf8(std::string_view text);

// Splits at line breaks (\r, \n, \r\n) and, when `wrap_width` > 0, wraps
// words so that no line is wider than it (a single long word stays whole).
// `advance` gives the width of one character.
template <class Advance>
std::vector<std::u32string> breakLines(const std::u32string& text, double wrap_width, Advance advance) {
  std::vector<std::u32string> lines(1);
  double width = 0;
  std::size_t last_space = std::u32string::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'\r' || c == U'\n') {
      if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      lines.emplace_back();
      width = 0;
      last_space = std::u32string::npos;
      continue;
    }
    std::u32string& line = lines.back();
    const double w = advance(c);
    if (wrap_width > 0 && width + w > wrap_width && !line.empty() && c != U' ') {
      if (last_space != std::u32string::npos) {
        std::u32string rest = line.substr(last_space + 1);
        line.erase(last_space);
        lines.push_back(std::move(rest));
      } else {
        lines.emplace_back();
      }
      width = 0;
      for (char32_t r : lines.back()) width += advance(r);
      last_space = std::u32string::npos;
    }
    if (c == U' ') last_space = lines.back().size();
    lines.back().push_back(c);
    width += w;
  }
  return lines;
}

}  // namespace tarnwick::swf::render
