/*
 * Turns the markup of a text field into characters with format runs, and such runs back into
 * markup. Reading splits the input at angle brackets: the stretches between tags are
 * entity-decoded and handed to a Reader, which keeps a stack of open tags, each with the complete
 * format in force inside it, and extends or starts a run for each character it adds. Writing goes
 * paragraph by paragraph, splitting at the carriage return that the reader stores for a line
 * break. Both directions treat a run's end as exclusive, so a run starts where the one before it
 * ends.
 */
#include "swf/html_text.h"
#include "swf/utf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarnwick::swf {
namespace {

// Bounds the reader's stack, its base entry included, so 255 tags can be open at once however deep
// the input nests.
constexpr std::size_t kMaxNesting = 256;

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of UTF-8 text can be where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The no-break space 0xA0 is not in the list, so it survives condensing.
bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }

// Attributes of one tag, names lower-cased, quoted with ' or " or bare.
std::vector<std::pair<std::string, std::string>> attributes(std::string_view tag) {
  std::vector<std::pair<std::string, std::string>> out;
  // The tag name ends at the first blank. Without one this is npos, the loop is skipped and the
  // tag has no attributes.
  std::size_t i = tag.find_first_of(" \t\r\n");
  while (i < tag.size()) {
    while (i < tag.size() && (std::isspace(static_cast<unsigned char>(tag[i])) || tag[i] == '/')) ++i;
    const std::size_t name_start = i;
    while (i < tag.size() && tag[i] != '=' && !std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    std::string name = lower(tag.substr(name_start, i - name_start));
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    std::string value;
    if (i < tag.size() && tag[i] == '=') {
      ++i;
      while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        const char quote = tag[i++];
        const std::size_t end = tag.find(quote, i);
        // A value with no closing quote takes the rest of the tag; i then lies past the end and
        // the loop stops.
        const std::size_t stop = end == std::string_view::npos ? tag.size() : end;
        value = std::string(tag.substr(i, stop - i));
        i = stop + 1;
      } else {
        const std::size_t start = i;
        while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        value = std::string(tag.substr(start, i - start));
      }
    }
    // The name is empty after a trailing slash or for a stray equals sign. Such a pass has still
    // consumed input, so the loop ends.
    if (!name.empty()) out.emplace_back(std::move(name), std::move(value));
  }
  return out;
}

// Reads the number at the front and ignores what follows: "12px" gives 12. Text with no number at
// the front gives nullopt, and the caller then leaves its setting alone.
std::optional<double> number(const std::string& v) {
  const char* s = v.c_str();
  char* end = nullptr;
  const double d = std::strtod(s, &end);
  if (end == s) return std::nullopt;
  return d;
}

// Without a leading # there is no colour. Only the low 24 bits are kept, so "#FF336699" gives
// 0x336699.
std::optional<std::uint32_t> colorValue(const std::string& v) {
  if (v.empty() || v[0] != '#') return std::nullopt;
  return static_cast<std::uint32_t>(std::strtoul(v.c_str() + 1, nullptr, 16) & 0xFFFFFF);
}

// Builds the text and its runs from alternating text() and tag() calls, finished by one take().
// The bottom stack entry holds the base format under an empty name and is never popped, so
// stack_.back() is valid throughout.
class Reader {
 public:
  Reader(const TextFormat& base, bool condense, bool multiline)
      : stack_{Open{std::string(), base}}, condense_(condense), multiline_(multiline) {}

  // Condensed, a chunk of blanks alone is dropped and a run of blanks inside
  // text becomes one space; otherwise a line feed is a line break.
  void text(const std::u32string& chunk) {
    if (condense_ && std::all_of(chunk.begin(), chunk.end(), isBlank)) return;
    bool blank_before = false;
    for (char32_t c : chunk) {
      if (condense_ && isBlank(c)) {
        if (blank_before) continue;
        blank_before = true;
        c = U' ';
      } else {
        blank_before = false;
        // The carriage return is the paragraph separator htmlTextOf splits at, so line feeds are
        // stored in that form.
        if (c == U'\n') c = U'\r';
      }
      add(c);
    }
  }

  void tag(std::string_view raw) {
    const bool closing = !raw.empty() && raw[0] == '/';
    const std::string_view body = closing ? raw.substr(1) : raw;
    // The slash is among the delimiters so that "br/" yields the name "br".
    const std::size_t name_end = body.find_first_of(" \t\r\n/");
    const std::string name = lower(body.substr(0, name_end));
    if (closing) {
      close(name);
      return;
    }
    // A line break holds no text, so it is never put on the stack.
    if (name == "br" || name == "sbr") {
      if (multiline_) add(U'\r');
      return;
    }
    // Starting from a copy of the innermost format makes a nested tag inherit everything it does
    // not set itself. Closing the tag drops the copy, which restores the outer format.
    TextFormat f = stack_.back().format;
    const auto attrs = attributes(body);
    if (name == "b") {
      f.bold = true;
    } else if (name == "i") {
      f.italic = true;
    } else if (name == "u") {
      f.underline = true;
    } else if (name == "p" || name == "li") {
      if (name == "li") {
        f.bullet = true;
        // A list item starts on a line of its own.
        if (multiline_ && !out_.text.empty() && out_.text.back() != U'\r') add(U'\r');
      }
      for (const auto& [key, value] : attrs) {
        if (key == "align") {
          const std::string a = lower(value);
          if (a == "left" || a == "right" || a == "center" || a == "justify") f.align = a;
        }
      }
    } else if (name == "font") {
      for (const auto& [key, value] : attrs) {
        if (key == "face") {
          f.font = value;
        } else if (key == "size") {
          // Whole points, relative with a sign; a size that comes out below one is ignored.
          if (auto d = number(value)) {
            const bool relative = !value.empty() && (value[0] == '+' || value[0] == '-');
            // With a current size of 12, "+2" gives 14 and "12.7" gives 12, while "-20" comes to
            // -8 and leaves the size as it was.
            const double size = std::trunc(*d) + (relative ? f.size.value_or(12) : 0.0);
            if (size >= 1) f.size = size;
          }
        } else if (key == "color") {
          if (auto c = colorValue(value)) f.color = c;
        } else if (key == "letterspacing") {
          if (auto d = number(value)) f.letter_spacing = *d;
        } else if (key == "kerning") {
          if (auto d = number(value)) f.kerning = *d != 0;
        }
      }
    } else if (name == "a") {
      // Both are cleared first, so a link without a target does not take over that of a link
      // around it.
      f.url = std::string();
      f.target = std::string();
      for (const auto& [key, value] : attrs) {
        if (key == "href") f.url = value;
        if (key == "target") f.target = value;
      }
    } else if (name == "textformat") {
      for (const auto& [key, value] : attrs) {
        const auto d = number(value);
        // Tested before the check on d, because a list of stops need not start with a number.
        if (key == "tabstops") {
          std::vector<double> stops;
          std::size_t at = 0;
          // "10,,30" gives the stops 10 and 30, as an empty part holds no number. With at equal to
          // the size, after a final comma, find returns npos and the loop breaks.
          while (at <= value.size()) {
            const std::size_t comma = value.find(',', at);
            const std::string part = value.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
            if (auto n = number(part)) stops.push_back(*n);
            if (comma == std::string::npos) break;
            at = comma + 1;
          }
          f.tab_stops = stops;
        } else if (!d) {
          continue;
        } else if (key == "leftmargin") {
          f.left_margin = *d;
        } else if (key == "rightmargin") {
          f.right_margin = *d;
        } else if (key == "indent") {
          f.indent = *d;
        } else if (key == "blockindent") {
          f.block_indent = *d;
        } else if (key == "leading") {
          f.leading = *d;
        }
      }
    } else {
      return;  // not a tag of the subset: dropped
    }
    // The name is stored for close() to match against, and f becomes the format of the characters
    // that follow.
    if (stack_.size() < kMaxNesting) stack_.push_back({name, f});
  }

  // Moves the result out, so it must be the last call on a Reader.
  HtmlContent take() {
    // Empty input still yields one run, of length zero, that carries the base format.
    if (out_.runs.empty()) out_.runs.push_back({0, stack_.front().format});
    out_.runs.back().end = out_.text.size();
    return std::move(out_);
  }

 private:
  struct Open {
    std::string name;
    TextFormat format;
  };

  void add(char32_t c) { add(c, stack_.back().format); }

  // Keeps the runs contiguous and neighbouring runs different in format: an equal format extends
  // the last run, and any other starts a new one ending after this character.
  void add(char32_t c, const TextFormat& f) {
    out_.text.push_back(c);
    if (!out_.runs.empty() && out_.runs.back().format == f) {
      out_.runs.back().end = out_.text.size();
    } else {
      out_.runs.push_back({out_.text.size(), f});
    }
  }

  void close(const std::string& name) {
    // Searches from the innermost tag outwards and stops before index 0: a stack of three is tried
    // at 2, then 1. A closing tag that matches nothing has no effect.
    for (std::size_t i = stack_.size(); i-- > 1;) {
      if (stack_[i].name != name) continue;
      // Only a multiline field ends paragraphs with a line break: a list item's in its own format,
      // a paragraph's in that of its last character.
      // Nested paragraphs closing one after the other break the line once; list items each time.
      if (multiline_ && (name == "li" || (name == "p" && out_.text.size() != closed_at_))) {
        // With no text there is no run to take a format from, and after a line break the last
        // character belongs to the paragraph before. Both cases use the format of the tag being
        // closed.
        const bool own = name == "li" || out_.text.empty() || out_.text.back() == U'\r';
        add(U'\r', own ? stack_[i].format : out_.runs.back().format);
        // In <p><p>x</p></p> the inner end adds a break and records size 2; the outer end finds
        // the size still 2 and adds none. The initial npos lets an empty first paragraph break the
        // line.
        if (name == "p") closed_at_ = out_.text.size();
      }
      // Also drops the tags opened inside the match, so in <b><i>x</b> the italic ends with the
      // bold.
      stack_.resize(i);
      return;
    }
  }

  std::vector<Open> stack_;
  bool condense_;
  bool multiline_;
  std::size_t closed_at_ = std::u32string::npos;  // text size after the last <p>'s line break
  HtmlContent out_;
};

// Anything that is not a complete, recognised entity is copied as it stands, ampersand included.
std::u32string decodeEntities(std::string_view s) {
  static constexpr std::pair<std::string_view, char32_t> kEntities[] = {
      {"lt", U'<'}, {"gt", U'>'}, {"amp", U'&'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", 0xA0}};
  const std::u32string raw = toUtf32(std::string(s));
  std::u32string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == U'&') {
      const std::size_t semi = raw.find(U';', i);
      // Allows at most nine characters between the ampersand and the semicolon, enough for
      // &#1114111;, the highest code point in decimal.
      if (semi != std::u32string::npos && semi - i <= 10) {
        const std::string name = toUtf8(raw.substr(i + 1, semi - i - 1));
        bool done = false;
        for (const auto& [entity, c] : kEntities) {
          if (name == entity) {
            out.push_back(c);
            done = true;
          }
        }
        if (!done && name.size() > 1 && name[0] == '#') {
          const bool hex = name[1] == 'x' || name[1] == 'X';
          char* end = nullptr;
          const unsigned long code = std::strtoul(name.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
          // The whole name must be digits, so "&#12x;" stays as written. Code 0, which "&#x;" also
          // gives, and values beyond Unicode's last code point are refused.
          if (end && *end == '\0' && code > 0 && code < 0x110000) {
            out.push_back(static_cast<char32_t>(code));
            done = true;
          }
        }
        if (done) {
          // The loop's own increment then steps past the semicolon.
          i = semi;
          continue;
        }
      }
    }
    out.push_back(raw[i]);
  }
  return out;
}

std::string formatNumber(double d) {
  char buffer[32];
  // %g writes up to six significant digits without trailing zeros: 12.0 becomes "12" and 1.5 stays
  // "1.5".
  std::snprintf(buffer, sizeof buffer, "%g", d);
  return buffer;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string fontAttributes(const TextFormat& f, const TextFormat* outer) {
  std::string out;
  // With no outer format every attribute is written. Otherwise the optionals themselves are
  // compared, so an unset value differs from a set one even if both would print the same.
  auto differs = [&](auto member) { return !outer || outer->*member != f.*member; };
  if (differs(&TextFormat::font)) out += " FACE=\"" + escapeHtml(f.font.value_or("")) + "\"";
  if (differs(&TextFormat::size)) out += " SIZE=\"" + formatNumber(f.size.value_or(12)) + "\"";
  if (differs(&TextFormat::color)) {
    char c[16];
    std::snprintf(c, sizeof c, "#%06X", f.color.value_or(0) & 0xFFFFFF);
    out += std::string(" COLOR=\"") + c + "\"";
  }
  if (differs(&TextFormat::letter_spacing)) out += " LETTERSPACING=\"" + formatNumber(f.letter_spacing.value_or(0)) + "\"";
  if (differs(&TextFormat::kerning)) out += std::string(" KERNING=\"") + (f.kerning.value_or(false) ? "1" : "0") + "\"";
  return out;
}

// Puts `body` between `open` and `close`.
void wrap(std::string& body, const std::string& open, std::string_view close) {
  std::string out;
  out.reserve(open.size() + body.size() + close.size());
  out.append(open).append(body).append(close);
  body = std::move(out);
}

// Characters of one run inside its FONT, in its B/I/U/A tags.
std::string spanOf(const std::u32string& text, const TextFormat& f) {
  std::string body = escapeHtml(toUtf8(text));
  // The first wrap ends up innermost, so bold italic text comes out as <B><I>x</I></B>, with any
  // link around both.
  if (f.underline.value_or(false)) wrap(body, "<U>", "</U>");
  if (f.italic.value_or(false)) wrap(body, "<I>", "</I>");
  if (f.bold.value_or(false)) wrap(body, "<B>", "</B>");
  if (!f.url.value_or("").empty()) {
    wrap(body, "<A HREF=\"" + escapeHtml(*f.url) + "\" TARGET=\"" + escapeHtml(f.target.value_or("")) + "\">", "</A>");
  }
  return body;
}

// Compares exactly the members fontAttributes writes. A new FONT attribute has to be added in both
// places, or runs that differ only in it would share a tag.
bool sameFont(const TextFormat& a, const TextFormat& b) {
  return a.font == b.font && a.size == b.size && a.color == b.color && a.letter_spacing == b.letter_spacing &&
         a.kerning == b.kerning;
}

// The same characters: paragraph parts do not count inside a paragraph.
bool sameCharacters(const TextFormat& a, const TextFormat& b) {
  return sameFont(a, b) && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.url == b.url &&
         a.target == b.target;
}

// The runs of one paragraph in nested FONT tags: a run goes back out to the
// innermost open FONT that has its font, or opens one inside the current
// with the parts that differ.
std::string paragraphBody(const std::u32string& text, const std::vector<TextRun>& runs, std::size_t start,
                          std::size_t stop, std::size_t r, const TextFormat& paragraph) {
  // The first entry stands for the FONT tag that htmlTextOf writes around the whole body, which is
  // why the last loop here stops at one entry. The pointers refer into runs, which must stay
  // unchanged meanwhile.
  std::vector<const TextFormat*> open{&paragraph};
  std::string body;
  for (std::size_t at = start; at < stop;) {
    while (r + 1 < runs.size() && runs[r].end <= at) ++r;
    const TextFormat& f = runs[r].format;
    std::size_t last = r;
    while (last + 1 < runs.size() && runs[last].end < stop && sameCharacters(runs[last + 1].format, f)) ++last;
    // Falling back to stop when the last run ends at or before this position makes sure the loop
    // advances.
    const std::size_t end = std::min(stop, runs[last].end > at ? runs[last].end : stop);
    std::size_t keep = open.size();
    while (keep > 0 && !sameFont(*open[keep - 1], f)) --keep;
    // For fonts A, B, A with A the paragraph's own, B opens a tag and the second A closes it
    // again: a<FONT ...>b</FONT>a.
    if (keep > 0) {
      for (; open.size() > keep; open.pop_back()) body += "</FONT>";
    } else {
      body += "<FONT" + fontAttributes(f, open.back()) + ">";
      open.push_back(&f);
    }
    // A paragraph's closing line break shows its format but no text.
    const std::size_t shown = std::min(end, text.size());
    std::u32string chars = text.substr(at, shown - at);
    // The paragraph element itself expresses the line break, so the character is not written.
    if (!chars.empty() && chars.back() == U'\r') chars.pop_back();
    body += spanOf(chars, f);
    at = end;
  }
  for (; open.size() > 1; open.pop_back()) body += "</FONT>";
  return body;
}

}  // namespace

std::string escapeHtml(std::string_view text) {
  std::string out;
  // Works on single bytes: in UTF-8 the bytes of multi-byte characters are all 0x80 or above and
  // cannot match a case.
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

HtmlContent parseHtmlText(std::string_view html, const TextFormat& base, bool condense_white, bool multiline) {
  Reader reader(base, condense_white, multiline);
  std::size_t i = 0;
  while (i < html.size()) {
    if (html[i] == '<') {
      const std::size_t end = html.find('>', i);
      if (end == std::string_view::npos) break;  // an unfinished tag ends the text
      std::string_view tag = html.substr(i + 1, end - i - 1);
      // Comments, declarations and processing instructions are skipped up to the first closing
      // bracket.
      if (!tag.empty() && tag[0] != '!' && tag[0] != '?') reader.tag(tag);
      i = end + 1;
      continue;
    }
    const std::size_t next = html.find('<', i);
    const std::size_t stop = next == std::string_view::npos ? html.size() : next;
    // Entities are decoded only after the split at tags, so &lt;b&gt; becomes visible characters
    // and not a tag.
    reader.text(decodeEntities(html.substr(i, stop - i)));
    i = stop;
  }
  return reader.take();
}

std::string htmlTextOf(const std::u32string& text, const std::vector<TextRun>& runs) {
  if (runs.empty() || text.empty()) return {};
  std::string out;
  std::size_t start = 0;
  while (true) {
    std::size_t stop = text.find(U'\r', start);
    const bool last = stop == std::u32string::npos;
    if (last) stop = text.size();
    // The paragraph takes its settings from its first character.
    std::size_t r = 0;
    while (r + 1 < runs.size() && runs[r].end <= start) ++r;
    const TextFormat& p = runs[r].format;
    std::string textformat;
    auto attr = [&](const char* name, const std::optional<double>& v) {
      // Zero and unset are both left out, so a paragraph without such settings gets no TEXTFORMAT
      // tag.
      if (v && *v != 0) textformat += std::string(" ") + name + "=\"" + formatNumber(*v) + "\"";
    };
    attr("LEFTMARGIN", p.left_margin);
    attr("RIGHTMARGIN", p.right_margin);
    attr("INDENT", p.indent);
    attr("BLOCKINDENT", p.block_indent);
    attr("LEADING", p.leading);
    if (p.tab_stops && !p.tab_stops->empty()) {
      std::string list;
      for (double t : *p.tab_stops) {
        if (!list.empty()) list += ',';
        list += formatNumber(t);
      }
      textformat += " TABSTOPS=\"" + list + "\"";
    }
    // The range includes the line break, so a break with a font of its own still shows its FONT
    // tag.
    std::string body = paragraphBody(text, runs, start, last ? stop : stop + 1, r, p);
    wrap(body, "<FONT" + fontAttributes(p, nullptr) + ">", "</FONT>");
    if (p.bullet.value_or(false)) {
      wrap(body, "<LI>", "</LI>");
    } else {
      wrap(body, "<P ALIGN=\"" + upper(p.align.value_or("left")) + "\">", "</P>");
    }
    if (!textformat.empty()) wrap(body, "<TEXTFORMAT" + textformat + ">", "</TEXTFORMAT>");
    out += body;
    if (last) break;
    start = stop + 1;
    // Text ending in a line break gets no extra empty paragraph: "a\r" gives one element, "a\rb"
    // two.
    if (start >= text.size()) break;
  }
  return out;
}

}  // namespace tarnwick::swf
