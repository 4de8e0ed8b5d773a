// The XML reader behind the script XML class: a pull parser over UTF-8
// text that reports elements, text and declarations in document order, and
// stops at the first fault with the status code scripts see. Lenient where
// Flash Player is (no single root, any name characters, unknown entities
// kept as written). It never recurses, so any nesting depth is safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::swf::avm1 {

// XML.status values.
enum class XmlStatus : int {
  kOk = 0,
  kCdataNotTerminated = -2,
  kDeclNotTerminated = -3,
  kDoctypeNotTerminated = -4,
  kCommentNotTerminated = -5,
  kElementMalformed = -6,
  kOutOfMemory = -7,
  kAttributeNotTerminated = -8,
  kElementNotClosed = -9,
  kEndWithoutStart = -10,
};

struct XmlAttribute {
  std::string name;
  std::string value;  // entities resolved
};

struct XmlToken {
  enum class Kind { kStart, kEnd, kText, kDeclaration, kDoctype };
  Kind kind = Kind::kText;
  // Element name, text (entities resolved; CDATA as written), or the whole
  // declaration or DOCTYPE as written.
  std::string text;
  // Start tags: attributes in document order, the first of a repeated name only.
  std::vector<XmlAttribute> attributes;
  bool self_closing = false;  // <name/>: no end token follows
};

class XmlReader {
 public:
  // `ignore_white` drops text made only of blanks, tabs and line breaks.
  XmlReader(std::string_view text, bool ignore_white);

  // The next token; false at the end of the text or at the first fault.
  bool next(XmlToken& token);
  // kOk while reading; after the last token, the document's status.
  XmlStatus status() const { return status_; }

 private:
  bool startTag(XmlToken& token);
  bool endTag(XmlToken& token);
  bool attribute(std::vector<XmlAttribute>& attributes);
  bool fail(XmlStatus status);

  std::string_view in_;
  std::size_t pos_ = 0;
  bool ignore_white_;
  XmlStatus status_ = XmlStatus::kOk;
  // Names of the open elements, innermost last.
  std::vector<std::string> open_;
};

// Resolves &amp; &lt; &gt; &quot; &apos; &nbsp; (any case) and numeric
// references; anything else after '&' stays as written.
std::string xmlUnescape(std::string_view text);
// Writes & < > " ' as entities.
void xmlEscapeTo(std::string& out, std::string_view text);

}  // namespace tarnwick::swf::avm1
