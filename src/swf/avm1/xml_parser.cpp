/*
 * Cuts XML text into tokens and converts entities in both directions. The reader keeps one cursor
 * into the text; next() looks at what stands under it, takes text, declarations, comments and
 * CDATA itself, and passes other tags to startTag or endTag. Those two share a stack of open
 * element names, which tells whether an end tag fits and whether the text ended too early. A fault
 * stores its status and moves the cursor to the end, so later calls yield no more tokens.
 */
#include "swf/avm1/xml_parser.h"

#include <algorithm>
#include <cctype>

#include "swf/avm1/text.h"

namespace tarnwick::swf::avm1 {
namespace {

constexpr std::string_view kBlanks = " \r\n\t";

// The cast matters for UTF-8 bytes: std::tolower is undefined for negative values other than EOF.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The sizes are compared first because std::equal would otherwise read past the end of a shorter
// `b`.
bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

bool onlyBlanks(std::string_view text) { return text.find_first_not_of(kBlanks) == std::string_view::npos; }

// The character a numeric reference such as "#65" or "#x41" names, or 0.
std::uint32_t numericReference(std::string_view body) {
  if (body.size() < 2 || body[0] != '#') return 0;
  const bool hex = body[1] == 'x' || body[1] == 'X';
  const std::string_view digits = body.substr(hex ? 2 : 1);
  // Eight digits cannot overflow 32 bits: at most FFFFFFFF in hex or 99999999 in decimal. The
  // empty case is "#x" with nothing after it.
  if (digits.empty() || digits.size() > 8) return 0;
  std::uint32_t code = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && lower(c) >= 'a' && lower(c) <= 'f') {
      digit = lower(c) - 'a' + 10;
    } else {
      return 0;
    }
    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // "#0" gives 0 as well, so the caller keeps it as written, like a malformed reference.
  return code > 0x10FFFF || surrogate ? 0 : code;
}

}  // namespace

std::string xmlUnescape(std::string_view text) {
  static constexpr struct {
    std::string_view name;
    std::string_view replacement;
  } kEntities[] = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, amp - i));
    // Scanning resumes right after the '&' when no entity is found, so a later one still counts:
    // "&&lt;" gives "&<".
    i = amp + 1;
    const std::size_t semicolon = text.find(';', i);
    // Names are short: a ';' far away belongs to something else.
    if (semicolon == std::string_view::npos || semicolon - i > 10) {
      out.push_back('&');
      continue;
    }
    const std::string_view body = text.substr(i, semicolon - i);
    std::string_view replacement;
    for (const auto& e : kEntities) {
      if (equalsNoCase(body, e.name)) replacement = e.replacement;
    }
    // Declared outside the block below because `replacement` is a view into it until the append.
    std::string numeric;
    if (replacement.empty()) {
      if (const std::uint32_t code = numericReference(body)) {
        numeric = utf8FromCode(code);
        replacement = numeric;
      }
    }
    if (replacement.empty()) {
      out.push_back('&');
      continue;
    }
    out.append(replacement);
    i = semicolon + 1;
  }
  return out;
}

// Each input character is looked at once, so an '&' already in the text is escaped too: "&lt;"
// becomes "&amp;lt;", and xmlUnescape gives back "&lt;".
void xmlEscapeTo(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out.push_back(c);
    }
  }
}

// `in_` is a view, so the caller's text must outlive the reader.
XmlReader::XmlReader(std::string_view text, bool ignore_white) : in_(text), ignore_white_(ignore_white) {}

// Returns false so that callers can end with `return fail(...)`. With the cursor at the end,
// next() skips its loop and leaves the stored status alone.
bool XmlReader::fail(XmlStatus status) {
  status_ = status;
  pos_ = in_.size();
  return false;
}

bool XmlReader::next(XmlToken& token) {
  token.attributes.clear();
  token.self_closing = false;
  while (status_ == XmlStatus::kOk && pos_ < in_.size()) {
    const std::string_view rest = in_.substr(pos_);
    if (rest[0] != '<') {
      const std::size_t end = std::min(rest.find('<'), rest.size());
      const std::string_view chunk = rest.substr(0, end);
      pos_ += end;
      // The test sees the raw text, before entities are resolved: "&#32;" is kept even when blanks
      // are dropped.
      if (ignore_white_ && onlyBlanks(chunk)) continue;
      token.kind = XmlToken::Kind::kText;
      token.text = xmlUnescape(chunk);
      return true;
    }
    const std::string_view after = rest.substr(1);
    if (startsWithNoCase(after, "?xml")) {
      const std::size_t end = rest.find("?>");
      if (end == std::string_view::npos) return fail(XmlStatus::kDeclNotTerminated);
      token.kind = XmlToken::Kind::kDeclaration;
      token.text = rest.substr(0, end + 2);
      pos_ += end + 2;
      return true;
    }
    if (startsWithNoCase(after, "!DOCTYPE")) {
      // Brackets nest: an internal subset holds declarations of its own.
      std::size_t i = 1;
      int depth = 1;
      // For "<!DOCTYPE a [<!ELEMENT b ANY>]>" the depth goes 1, 2, 1, 0, and `i` stops just past
      // the last '>'.
      while (i < rest.size() && depth > 0) {
        if (rest[i] == '<') ++depth;
        if (rest[i] == '>') --depth;
        ++i;
      }
      if (depth > 0) return fail(XmlStatus::kDoctypeNotTerminated);
      token.kind = XmlToken::Kind::kDoctype;
      token.text = rest.substr(0, i);
      pos_ += i;
      return true;
    }
    // A comment yields no token, so "a<!--x-->b" arrives as two text tokens.
    if (after.substr(0, 3) == "!--") {
      const std::size_t end = rest.find("-->");
      if (end == std::string_view::npos) return fail(XmlStatus::kCommentNotTerminated);
      pos_ += end + 3;
      continue;
    }
    if (startsWithNoCase(after, "![CDATA")) {
      // 9 is the length of "<![CDATA[". The content is neither unescaped nor dropped as blank, and
      // an empty section still gives a text token.
      const std::size_t start = std::min<std::size_t>(9, rest.size());
      const std::size_t end = rest.find("]]>", start);
      if (end == std::string_view::npos) return fail(XmlStatus::kCdataNotTerminated);
      token.kind = XmlToken::Kind::kText;
      token.text = rest.substr(start, end - start);
      pos_ += end + 3;
      return true;
    }
    // A lone '<' at the end makes `after` empty; startTag then reports it as malformed.
    return after.substr(0, 1) == "/" ? endTag(token) : startTag(token);
  }
  // Reached after a fault too, whose status must not be replaced. "<a><b></b>" ends here with "a"
  // still open.
  if (status_ == XmlStatus::kOk && !open_.empty()) status_ = XmlStatus::kElementNotClosed;
  return false;
}

bool XmlReader::startTag(XmlToken& token) {
  const std::size_t name_start = pos_ + 1;
  const std::size_t end = in_.find_first_of("> \r\n\t", name_start);
  if (end == std::string_view::npos) return fail(XmlStatus::kElementMalformed);
  // "<a/>": the slash ends the tag, it is no part of the name.
  const std::size_t name_end = in_[end] == '>' && in_[end - 1] == '/' ? end - 1 : end;
  if (name_end <= name_start) return fail(XmlStatus::kElementMalformed);
  token.kind = XmlToken::Kind::kStart;
  token.text = in_.substr(name_start, name_end - name_start);
  pos_ = name_end;
  const auto skipBlanks = [this] { pos_ = std::min(in_.find_first_not_of(kBlanks, pos_), in_.size()); };
  skipBlanks();
  // Each round either moves the cursor past an attribute or fails, so the loop ends.
  while (pos_ < in_.size() && in_[pos_] != '>' && in_.substr(pos_, 2) != "/>") {
    if (!attribute(token.attributes)) return false;
    skipBlanks();
  }
  if (pos_ < in_.size() && in_[pos_] == '/') ++pos_;
  if (pos_ >= in_.size()) return fail(XmlStatus::kElementMalformed);
  // A '/' stands directly before this '>' just when the step above passed one: a name ends before
  // its slash, and an attribute ends with a quote.
  token.self_closing = in_[pos_ - 1] == '/';
  ++pos_;
  if (!token.self_closing) open_.push_back(token.text);
  return true;
}

// Expects the cursor on the first character of the name and leaves it just past the closing quote.
// Blanks around '=' are allowed, and none is needed between two attributes.
bool XmlReader::attribute(std::vector<XmlAttribute>& attributes) {
  const std::size_t name_end = std::min(in_.find_first_of("=> \r\n\t", pos_), in_.size());
  if (name_end == pos_) return fail(XmlStatus::kElementMalformed);
  std::string name = xmlUnescape(in_.substr(pos_, name_end - pos_));
  std::size_t i = std::min(in_.find_first_not_of(kBlanks, name_end), in_.size());
  if (i >= in_.size() || in_[i] != '=') return fail(XmlStatus::kElementMalformed);
  i = std::min(in_.find_first_not_of(kBlanks, i + 1), in_.size());
  if (i >= in_.size() || (in_[i] != '"' && in_[i] != '\'')) return fail(XmlStatus::kElementMalformed);
  // The value ends at the same kind of quote that opened it, so the other kind, and '>', may stand
  // inside.
  const std::size_t close = in_.find(in_[i], i + 1);
  if (close == std::string_view::npos) return fail(XmlStatus::kAttributeNotTerminated);
  // Names are compared after unescaping and with case. A repeated attribute is still read to its
  // end so that the cursor moves on.
  const bool repeated =
      std::any_of(attributes.begin(), attributes.end(), [&](const XmlAttribute& a) { return a.name == name; });
  if (!repeated) attributes.push_back({std::move(name), xmlUnescape(in_.substr(i + 1, close - i - 1))});
  pos_ = close + 1;
  return true;
}

bool XmlReader::endTag(XmlToken& token) {
  const std::size_t name_start = pos_ + 2;
  const std::size_t end = in_.find_first_of("> \r\n\t", name_start);
  if (end == std::string_view::npos) return fail(XmlStatus::kElementMalformed);
  const std::size_t name_end = in_[end] == '>' && in_[end - 1] == '/' ? end - 1 : end;
  // For "</>" the slash test puts `name_end` before `name_start`, hence <= and not ==.
  if (name_end <= name_start) return fail(XmlStatus::kElementMalformed);
  // Whatever stands between the name and '>' is ignored.
  const std::size_t close = in_.find('>', end);
  if (close == std::string_view::npos) return fail(XmlStatus::kElementMalformed);
  const std::string_view name = in_.substr(name_start, name_end - name_start);
  pos_ = close + 1;
  if (open_.empty() || !equalsNoCase(open_.back(), name)) {
    const bool open_further_out =
        std::any_of(open_.begin(), open_.end(), [&](const std::string& n) { return equalsNoCase(n, name); });
    // "<a><b></a>" gives kElementNotClosed, since "a" is open around "b"; "<a></c>" gives
    // kEndWithoutStart.
    return fail(open_further_out ? XmlStatus::kElementNotClosed : XmlStatus::kEndWithoutStart);
  }
  open_.pop_back();
  token.kind = XmlToken::Kind::kEnd;
  token.text = name;
  return true;
}

}  // namespace tarnwick::swf::avm1
