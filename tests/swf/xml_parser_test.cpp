// The XML reader on its own: tokens in document order, the status of
// malformed text, entities, and arbitrary input that must never hang or crash.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "swf/avm1/xml_parser.h"

namespace tarnwick::swf::avm1 {
namespace {

// Tokens as one line: <name a=v> </name> <name/> "text" ?decl !doctype,
// then the status.
std::string read(std::string_view text, bool ignore_white = false) {
  XmlReader reader(text, ignore_white);
  XmlToken token;
  std::string out;
  while (reader.next(token)) {
    switch (token.kind) {
      case XmlToken::Kind::kStart:
        out += "<" + token.text;
        for (const XmlAttribute& a : token.attributes) out += " " + a.name + "=" + a.value;
        out += token.self_closing ? "/>" : ">";
        break;
      case XmlToken::Kind::kEnd: out += "</" + token.text + ">"; break;
      case XmlToken::Kind::kText: out += "\"" + token.text + "\""; break;
      case XmlToken::Kind::kDeclaration: out += "?" + token.text; break;
      case XmlToken::Kind::kDoctype: out += "!" + token.text; break;
    }
  }
  return out + " " + std::to_string(static_cast<int>(reader.status()));
}

TEST(XmlReader, ReadsDocumentsAsFlashDoes) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", " 0"},
      {"<a><b>x</b><c/></a>", "<a><b>\"x\"</b><c/></a> 0"},
      {"<a/><b />", "<a/><b/> 0"},                                // no single root needed
      {"<a x=\"1\" y='2'/>", "<a x=1 y=2/> 0"},
      {"<a x = \"1\"\ty=\"2\"></a>", "<a x=1 y=2></a> 0"},        // blanks around '='
      {"<a x=\"1\" x=\"2\"/>", "<a x=1/> 0"},                     // the first of a repeated name
      {"<a x=\"&lt;&amp;\"/>", "<a x=<&/> 0"},
      {"<a x=\"<b>\"/>", "<a x=<b>/> 0"},                         // brackets inside quotes
      {"<a>&lt;b&gt;</a>", "<a>\"<b>\"</a> 0"},
      {"<a><![CDATA[<b>&amp;]]></a>", "<a>\"<b>&amp;\"</a> 0"},  // CDATA as written
      {"<a><!-- <b> -->c</a>", "<a>\"c\"</a> 0"},                 // comments leave nothing
      {"<?xml version=\"1.0\"?><a/>", "?<?xml version=\"1.0\"?><a/> 0"},
      {"<!DOCTYPE a [<!ELEMENT a ANY>]><a/>", "!<!DOCTYPE a [<!ELEMENT a ANY>]><a/> 0"},
      {"<!doctype a><a/>", "!<!doctype a><a/> 0"},
      {"<A></a>", "<A></a> 0"},                                   // end tags match in any case
      {"<a:b xmlns:a=\"u\"></a:b>", "<a:b xmlns:a=u></a:b> 0"},
      {"text only", "\"text only\" 0"},
      // Faults stop the reading; what came before stays.
      {"<a><![CDATA[x</a>", "<a> -2"},
      {"<?xml version=\"1.0\"", " -3"},
      {"<!DOCTYPE a", " -4"},
      {"<a><!-- x</a>", "<a> -5"},
      {"<a", " -6"},
      {"<>", " -6"},
      {"</>", " -6"},
      {"<a x=1></a>", " -6"},                                     // unquoted value
      {"<a x \"1\"></a>", " -6"},                                 // no '='
      {"<a><?pi x?></a>", "<a> -6"},
      {"<a x=\"1></a>", " -8"},
      {"<a><b></a>", "<a><b> -9"},
      {"<a><b>", "<a><b> -9"},
      {"<a></b>", "<a> -10"},
      {"</a>", " -10"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.text), c.expected) << c.text;
}

TEST(XmlReader, IgnoreWhiteDropsOnlyBlankText) {
  EXPECT_EQ(read("<a> \r\n\t<b> x </b>  </a>", true), "<a><b>\" x \"</b></a> 0");
  EXPECT_EQ(read("<a> <b/> </a>", false), "<a>\" \"<b/>\" \"</a> 0");
}

TEST(XmlReader, EntitiesResolveOnlyWhenComplete) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"A &amp; &#39; B", "A & ' B"},
      {"&AMP;&Lt;&quot;&apos;&gt;", "&<\"'>"},
      {"&#65;&#x42;&#X43;", "ABC"},
      {"&#x263A;", "\xE2\x98\xBA"},
      {"&nbsp;", "\xC2\xA0"},
      {"A & &thing; B", "A & &thing; B"},
      {"&&amp;", "&&"},
      {"&amp", "&amp"},
      {"&#;&#x;&#12a;&#xD800;&#x110000;", "&#;&#x;&#12a;&#xD800;&#x110000;"},
  };
  for (const auto& c : cases) EXPECT_EQ(xmlUnescape(c.text), c.expected) << c.text;

  std::string escaped;
  xmlEscapeTo(escaped, "<a href=\"x\">I'm & you</a>");
  EXPECT_EQ(escaped, "&lt;a href=&quot;x&quot;&gt;I&apos;m &amp; you&lt;/a&gt;");
}

TEST(XmlReader, DeepNestingNeedsNoRecursion) {
  constexpr int kDepth = 200000;
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "<a>";
  for (int i = 0; i < kDepth; ++i) text += "</a>";
  XmlReader reader(text, false);
  XmlToken token;
  int tokens = 0;
  while (reader.next(token)) ++tokens;
  EXPECT_EQ(tokens, 2 * kDepth);
  EXPECT_EQ(reader.status(), XmlStatus::kOk);
}

// Damaged documents: every read ends, the status is one scripts know, end
// tags never outnumber start tags, and a clean status means a balanced tree.
TEST(XmlReader, DamagedTextNeverHangsOrBreaksNesting) {
  const std::string seeds[] = {
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x \"y\">]><r a=\"1\" b='&amp;'><c/>t&#65;<![CDATA[<d>]]><!--e--></r>",
      "<a:b xmlns:a=\"u\"><c d=\"e\">f &lt; g</c></a:b>",
  };
  const std::string alphabet = "<>/=\"'&;#x![]-? aZ\t\n";
  std::mt19937 random(17);
  for (int round = 0; round < 20000; ++round) {
    std::string text = seeds[round % 2];
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = random() % text.size();
      const char c = random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
      switch (random() % 3) {
        case 0: text[at] = c; break;
        case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
        default: text.erase(at, 1 + random() % 8);
      }
    }
    XmlReader reader(text, round % 3 == 0);
    XmlToken token;
    int depth = 0;
    std::size_t tokens = 0;
    while (reader.next(token)) {
      ASSERT_LE(++tokens, text.size()) << text;  // every token takes at least one character
      if (token.kind == XmlToken::Kind::kStart && !token.self_closing) ++depth;
      if (token.kind == XmlToken::Kind::kEnd) {
        ASSERT_GE(--depth, 0) << text;
      }
    }
    const int status = static_cast<int>(reader.status());
    ASSERT_TRUE(status <= 0 && status >= -10 && status != -1 && status != -7) << text;
    if (status == 0) {
      ASSERT_EQ(depth, 0) << text;
    }
    ASSERT_FALSE(reader.next(token));  // the end stays the end
  }
}

}  // namespace
}  // namespace tarnwick::swf::avm1
