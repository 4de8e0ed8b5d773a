/*
 * Turns plain text, HTML or a field's format runs into one StyledText: characters, a style index
 * for each, and a table of distinct styles. The first two go through Builder, whose stack holds
 * the style in force; the HTML scanner feeds it text and lets applyTag() push and pop styles.
 * styledRuns() fills the result directly. Whatever the input, `text` and `style` stay equally long
 * and `styles` has at least one entry.
 */
#include "swf/render/text_layout.h"
#include "swf/utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tarnwick::swf::render {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower is undefined for negative values, which bytes above 127 can be
  // where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The value of `name="..."` in a lower-cased tag, or empty.
std::string attribute(const std::string& tag, const std::string& name) {
  // Only double-quoted values directly after the equals sign are found. In `font size="12"` the
  // match is at 5, the value starts at 5 + 4 + 2 = 11 and the quote at 13 ends it.
  const std::size_t at = tag.find(name + "=\"");
  if (at == std::string::npos) return {};
  const std::size_t from = at + name.size() + 2;
  const std::size_t to = tag.find('"', from);
  return to == std::string::npos ? std::string() : tag.substr(from, to - from);
}

class Builder {
 public:
  explicit Builder(const TextStyle& base) : stack_{base} {}

  void append(std::string_view utf8) {
    for (char32_t c : toUtf32(utf8)) {
      out_.text.push_back(c);
      out_.style.push_back(styleIndex());
    }
  }
  void push(const TextStyle& s) { stack_.push_back(s); }
  void pop() {
    // The base style stays at the bottom, so surplus closing tags do no harm and current() has
    // something to return.
    if (stack_.size() > 1) stack_.pop_back();
  }
  const TextStyle& current() const { return stack_.back(); }
  StyledText take() {
    // Empty text still gets the base style in its table. The result is moved out, so the builder
    // is spent afterwards.
    if (out_.styles.empty()) out_.styles.push_back(stack_.front());
    return std::move(out_);
  }

 private:
  std::uint16_t styleIndex() {
    for (std::size_t i = 0; i < out_.styles.size(); ++i) {
      if (out_.styles[i] == current()) return static_cast<std::uint16_t>(i);
    }
    // Indices are 16 bits wide; once the table is full, further new styles fall back to the first.
    if (out_.styles.size() == 0xFFFF) return 0;
    out_.styles.push_back(current());
    return static_cast<std::uint16_t>(out_.styles.size() - 1);
  }

  std::vector<TextStyle> stack_;
  StyledText out_;
};

void applyTag(Builder& b, const std::string& tag) {
  // The search skips a leading slash so that closing tags keep it: "br/" gives "br", "/p" stays
  // "/p".
  const std::string name = tag.substr(0, tag.find_first_of(" /\t\n", tag[0] == '/' ? 1 : 0));
  if (name == "br" || name == "/p" || name == "/li") {
    b.append("\n");
  } else if (name == "b" || name == "i") {
    TextStyle s = b.current();
    (name == "b" ? s.bold : s.italic) = true;
    b.push(s);
  } else if (name == "font") {
    TextStyle s = b.current();
    const std::string color = attribute(tag, "color");
    if (color.size() == 7 && color[0] == '#') {
      const unsigned long v = std::strtoul(color.c_str() + 1, nullptr, 16);
      // The casts keep the low byte of each shift: #ff8000 gives 255, 128, 0. The alpha in force
      // is kept.
      s.color = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v),
                 s.color.a};
    }
    const std::string kerning = attribute(tag, "kerning");
    if (!kerning.empty()) s.kerning = kerning == "1" || kerning == "true";
    const std::string size = attribute(tag, "size");
    // Sizes that do not start with a digit, such as "+2", leave the size alone. Others become
    // twips: "12" gives 240.
    if (!size.empty() && std::isdigit(static_cast<unsigned char>(size[0]))) {
      s.size = std::strtod(size.c_str(), nullptr) * 20.0;
    }
    // Pushed even when no attribute applied, because the closing tag pops one style regardless.
    b.push(s);
  } else if (name == "/b" || name == "/i" || name == "/font") {
    b.pop();
  }
}

}  // namespace

StyledText styledPlain(std::string_view text, const TextStyle& base) {
  Builder b(base);
  b.append(text);
  return b.take();
}

StyledText styledFromHtml(std::string_view html, const TextStyle& base) {
  static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", " "}};
  Builder b(base);
  std::size_t i = 0;
  while (i < html.size()) {
    if (html[i] == '<') {
      const std::size_t end = html.find('>', i);
      // A tag that is never closed drops the rest of the text.
      if (end == std::string_view::npos) break;
      const std::string tag = lower(html.substr(i + 1, end - i - 1));
      if (!tag.empty()) applyTag(b, tag);
      i = end + 1;
      continue;
    }
    if (html[i] == '&') {
      bool matched = false;
      for (const auto& [entity, text] : kEntities) {
        if (html.substr(i, entity.size()) == entity) {
          b.append(text);
          i += entity.size();
          matched = true;
          break;
        }
      }
      if (matched) continue;
    }
    // Searching from i + 1 keeps an ampersand that starts no known entity as ordinary text and
    // makes the loop advance.
    const std::size_t next = html.find_first_of("<&", i + 1);
    const std::size_t stop = next == std::string_view::npos ? html.size() : next;
    b.append(html.substr(i, stop - i));
    i = stop;
  }
  StyledText out = b.take();
  // A closing paragraph at the very end adds no empty line.
  if (!out.text.empty() && out.text.back() == U'\n') {
    // Both go together to stay parallel; only one break is removed.
    out.text.pop_back();
    out.style.pop_back();
  }
  return out;
}

StyledText styledRuns(const std::u32string& text, const std::vector<TextRun>& runs, bool password) {
  StyledText out;
  // Only moves forward, so runs must be ordered by `end`. With ends 3 and 7, character 3 moves to
  // the second run, which also covers characters from 7 on.
  std::size_t r = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    while (r + 1 < runs.size() && runs[r].end <= i) ++r;
    TextStyle style;
    if (r < runs.size()) {
      const TextFormat& f = runs[r].format;
      const std::uint32_t c = f.color.value_or(0);
      style.bold = f.bold.value_or(false);
      style.italic = f.italic.value_or(false);
      style.color = {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c),
                     255};
      style.size = std::clamp(f.size.value_or(12), 0.0, 3000.0) * 20.0;
      style.kerning = f.kerning.value_or(false);
    }
    std::size_t index = 0;
    while (index < out.styles.size() && !(out.styles[index] == style)) ++index;
    if (index == out.styles.size()) {
      if (out.styles.size() == 0xFFFF) {
        index = 0;
      } else {
        out.styles.push_back(style);
      }
    }
    const char32_t c = text[i];
    // Line breaks stay readable in a password, so breakLines() still splits it in the same places.
    out.text.push_back(password && c != U'\r' && c != U'\n' ? U'*' : c);
    out.style.push_back(static_cast<std::uint16_t>(index));
  }
  if (out.styles.empty()) out.styles.push_back(TextStyle{});
  return out;
}

}  // namespace tarnwick::swf::render
