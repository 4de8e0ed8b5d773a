#include "swf/text_field_state.h"

#include <algorithm>
#include <cmath>

#include "swf/html_text.h"
#include "swf/utf8.h"

namespace tarnwick::swf {
namespace {

template <class T>
void take(std::optional<T>& to, const std::optional<T>& from) {
  if (from) to = from;
}

template <class T>
void keepEqual(std::optional<T>& mine, const std::optional<T>& other) {
  if (mine != other) mine.reset();
}

const char* alignName(TextAlign align) {
  switch (align) {
    case TextAlign::Right: return "right";
    case TextAlign::Center: return "center";
    case TextAlign::Justify: return "justify";
    default: return "left";
  }
}

}  // namespace

void TextFormat::apply(const TextFormat& c) {
  take(font, c.font);
  take(size, c.size);
  take(color, c.color);
  take(bold, c.bold);
  take(italic, c.italic);
  take(underline, c.underline);
  take(bullet, c.bullet);
  take(kerning, c.kerning);
  take(url, c.url);
  take(target, c.target);
  take(align, c.align);
  take(display, c.display);
  take(left_margin, c.left_margin);
  take(right_margin, c.right_margin);
  take(indent, c.indent);
  take(block_indent, c.block_indent);
  take(leading, c.leading);
  take(letter_spacing, c.letter_spacing);
  take(tab_stops, c.tab_stops);
}

void TextFormat::intersect(const TextFormat& o) {
  keepEqual(font, o.font);
  keepEqual(size, o.size);
  keepEqual(color, o.color);
  keepEqual(bold, o.bold);
  keepEqual(italic, o.italic);
  keepEqual(underline, o.underline);
  keepEqual(bullet, o.bullet);
  keepEqual(kerning, o.kerning);
  keepEqual(url, o.url);
  keepEqual(target, o.target);
  keepEqual(align, o.align);
  keepEqual(display, o.display);
  keepEqual(left_margin, o.left_margin);
  keepEqual(right_margin, o.right_margin);
  keepEqual(indent, o.indent);
  keepEqual(block_indent, o.block_indent);
  keepEqual(leading, o.leading);
  keepEqual(letter_spacing, o.letter_spacing);
  keepEqual(tab_stops, o.tab_stops);
}

TextFormat TextFieldState::defaultFormat(const EditText& tag, const std::string& font_name) {
  TextFormat f;
  f.font = !font_name.empty() ? font_name : !tag.font_class.empty() ? tag.font_class : std::string("Times New Roman");
  f.size = tag.height > 0 ? tag.height / 20.0 : 12.0;
  const Rgba c = tag.color.value_or(Rgba{0, 0, 0, 255});
  f.color = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
  f.bold = f.italic = f.underline = f.bullet = f.kerning = false;
  f.url = f.target = std::string();
  f.align = alignName(tag.align);
  f.display = "block";
  f.left_margin = tag.left_margin / 20.0;
  f.right_margin = tag.right_margin / 20.0;
  f.indent = std::nearbyint(tag.indent / 20.0);  // whole pixels, halves to even
  f.block_indent = 0.0;
  f.leading = tag.leading / 20.0;
  f.letter_spacing = 0.0;
  f.tab_stops = std::vector<double>{};
  return f;
}

std::size_t TextFieldState::runAt(std::size_t i) const {
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (i < runs[r].end) return r;
  }
  return runs.empty() ? 0 : runs.size() - 1;
}

namespace {

// Adds characters up to `stop` in format `f`, joining a run of the same format.
void pushRun(std::vector<TextRun>& runs, std::size_t stop, const TextFormat& f) {
  const std::size_t last = runs.empty() ? 0 : runs.back().end;
  if (stop <= last) return;
  if (!runs.empty() && runs.back().format == f) {
    runs.back().end = stop;
  } else {
    runs.push_back({stop, f});
  }
}

}  // namespace

void TextFieldState::replace(std::size_t begin, std::size_t end, const std::u32string& inserted,
                             const TextFormat& format) {
  begin = std::min(begin, text.size());
  end = std::clamp(end, begin, text.size());
  const TextFormat first = runs.empty() ? format : runs.front().format;
  std::vector<TextRun> next;
  for (const TextRun& run : runs) pushRun(next, std::min(run.end, begin), run.format);
  pushRun(next, begin + inserted.size(), format);
  for (const TextRun& run : runs) {
    if (run.end > end) pushRun(next, run.end - (end - begin) + inserted.size(), run.format);
  }
  text.replace(begin, end - begin, inserted);
  if (next.empty()) next.push_back({0, inserted.empty() ? first : format});
  next.back().end = text.size();
  runs = std::move(next);
}

void TextFieldState::setFormat(std::size_t begin, std::size_t end, const TextFormat& changes) {
  begin = std::min(begin, text.size());
  end = std::clamp(end, begin, text.size());
  if (begin == end) return;
  std::vector<TextRun> next;
  std::size_t start = 0;
  for (const TextRun& run : runs) {
    pushRun(next, std::min(run.end, begin), run.format);
    if (std::max(start, begin) < std::min(run.end, end)) {
      TextFormat f = run.format;
      f.apply(changes);
      pushRun(next, std::min(run.end, end), f);
    }
    pushRun(next, run.end, run.format);
    start = run.end;
  }
  if (!next.empty()) runs = std::move(next);
}

TextFormat TextFieldState::formatOf(std::size_t begin, std::size_t end) const {
  if (runs.empty()) return {};
  begin = std::min(begin, text.size());
  end = std::clamp(end, begin, text.size());
  if (begin == end) {
    const std::size_t at = begin == text.size() && begin > 0 ? begin - 1 : begin;
    return runs[runAt(at)].format;
  }
  std::optional<TextFormat> out;
  std::size_t start = 0;
  for (const TextRun& run : runs) {
    if (run.end > begin && start < end && run.end > start) {
      if (out) {
        out->intersect(run.format);
      } else {
        out = run.format;
      }
    }
    start = run.end;
  }
  return out.value_or(runs.front().format);
}

void TextFieldState::setText(const std::u32string& plain, const TextFormat& format) {
  text = plain;
  runs = {TextRun{text.size(), format}};
}

TextFieldState makeTextFieldState(const EditText& tag, const std::string& font_name) {
  TextFieldState s;
  s.field = tag;
  s.html = tag.html;
  s.border = s.background = tag.border;
  s.selectable = !tag.no_select;
  s.input = !tag.read_only;
  s.embed_fonts = tag.use_outlines;
  s.auto_size = tag.auto_size ? "left" : "none";
  if (tag.max_length) s.max_chars = *tag.max_length;
  s.variable = tag.variable_name;
  s.anti_alias_type = tag.advanced_anti_alias ? "advanced" : "normal";
  static constexpr const char* kGridFit[] = {"none", "pixel", "subpixel"};
  s.grid_fit_type = kGridFit[std::min<std::uint8_t>(tag.grid_fit, 2)];
  s.thickness = tag.thickness;
  s.sharpness = tag.sharpness;
  s.new_format = TextFieldState::defaultFormat(tag, font_name);
  if (tag.html) {
    // An HTML field without text starts left aligned, whatever its tag says.
    if (tag.initial_text.empty()) s.new_format.align = "left";
    HtmlContent content = parseHtmlText(tag.initial_text, s.new_format, false, tag.multiline);
    s.text = std::move(content.text);
    s.runs = std::move(content.runs);
  } else {
    s.setText(toUtf32(tag.initial_text), s.new_format);
  }
  return s;
}

}  // namespace tarnwick::swf
