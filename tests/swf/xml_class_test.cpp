// The script XML class on fixture movies: what malformed text leaves and
// reports, how documents print, deep trees, and the default onData.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/action_writer.h"
#include "support/swf_writer.h"
#include "swf/player.h"
#include "swf/traced_movie.h"

namespace tarnwick::swf {
namespace {

using swf_writer::ActionWriter;
using swf_writer::MovieWriter;

constexpr std::uint8_t kTrace = 0x26, kGetVariable = 0x1C, kSetVariable = 0x1D, kGetMember = 0x4E,
                       kSetMember = 0x4F, kCallMethod = 0x52, kNewObject = 0x40, kAdd2 = 0x47, kPop = 0x17,
                       kDefineFunction = 0x9B, kPush = 0x96;

std::vector<std::string> traced(const ActionWriter& script) { return tracedScript(script.bytes(), 8); }

// var = new XML(text on the stack)
void newXmlFromStack(ActionWriter& w) { w.pushInteger(1).pushString("XML").raw(kNewObject).raw(kSetVariable); }

// var.method(args) with string arguments, the result left on the stack.
void call(ActionWriter& w, const char* var, const char* method, const std::vector<std::string>& args = {}) {
  for (auto a = args.rbegin(); a != args.rend(); ++a) w.pushString(*a);
  w.pushInteger(static_cast<int>(args.size())).pushString(var).raw(kGetVariable).pushString(method).raw(kCallMethod);
}

void traceMember(ActionWriter& w, const char* var, const char* member) {
  w.pushString(var).raw(kGetVariable).pushString(member).raw(kGetMember).raw(kTrace);
}

TEST(XmlClass, MalformedTextKeepsWhatCameBeforeAndSaysWhy) {
  const struct {
    const char* text;
    const char* status;
    const char* markup;
  } cases[] = {
      {"<a>ok</a>", "0", "<a>ok</a>"},
      {"<a><b></a>", "-9", "<a><b /></a>"},
      {"<a></b>", "-10", "<a />"},
      {"<a x=\"1></a>", "-8", ""},
      {"<r><!-- x</r>", "-5", "<r />"},
      {"<a>t</a><b", "-6", "<a>t</a>"},
  };
  for (const auto& c : cases) {
    ActionWriter script;
    script.pushString("x").pushString(c.text);
    newXmlFromStack(script);
    traceMember(script, "x", "status");
    call(script, "x", "toString");
    script.raw(kTrace);
    EXPECT_EQ(traced(script), (std::vector<std::string>{c.status, c.markup})) << c.text;
  }
}

TEST(XmlClass, PrintsDeclarationsEscapesAndPutsNewAttributesFirst) {
  ActionWriter script;
  script.pushString("x").pushString("<?xml version=\"1.0\"?><!DOCTYPE a><a x=\"1\" y=\"&amp;\">&apos;</a>");
  newXmlFromStack(script);
  // x.firstChild.attributes.z = "<"
  script.pushString("x").raw(kGetVariable).pushString("firstChild").raw(kGetMember).pushString("attributes");
  script.raw(kGetMember).pushString("z").pushString("<").raw(kSetMember);
  script.pushString("x").raw(kGetVariable).raw(kTrace);
  EXPECT_EQ(traced(script),
            std::vector<std::string>{"<?xml version=\"1.0\"?><!DOCTYPE a><a z=\"&lt;\" x=\"1\" y=\"&amp;\">&apos;</a>"});
}

// 2^17 nested elements that never close: parsed, cloned deeply and printed.
TEST(XmlClass, DeepTreesParseCloneAndPrintWithoutRecursion) {
  ActionWriter script;
  script.pushString("s").pushString("<a>").raw(kSetVariable);
  for (int i = 0; i < 17; ++i) {
    script.pushString("s").pushString("s").raw(kGetVariable).pushString("s").raw(kGetVariable).raw(kAdd2);
    script.raw(kSetVariable);
  }
  script.pushString("x").pushString("s").raw(kGetVariable);
  newXmlFromStack(script);
  traceMember(script, "x", "status");
  script.pushString("y").raw(kPush, {5, 1}).pushInteger(1);  // y = x.cloneNode(true)
  script.pushString("x").raw(kGetVariable).pushString("cloneNode").raw(kCallMethod).raw(kSetVariable);
  call(script, "y", "toString");
  script.pushString("length").raw(kGetMember).raw(kTrace);
  const std::string expected_length = std::to_string((131072 - 1) * 7 + 5);
  EXPECT_EQ(traced(script), (std::vector<std::string>{"-9", expected_length}));
}

TEST(XmlClass, DefaultOnDataParsesMarksLoadedAndCallsOnLoad) {
  // function (ok) { trace(ok); trace(this.loaded); }: the body follows its header.
  const auto body = [](ActionWriter& w) {
    w.pushString("ok").raw(kGetVariable).raw(kTrace);
    w.pushString("this").raw(kGetVariable).pushString("loaded").raw(kGetMember).raw(kTrace);
  };
  ActionWriter measure;
  body(measure);
  const auto size = static_cast<std::uint8_t>(measure.bytes().size() - 1);
  ActionWriter script;
  script.pushString("x").pushInteger(0).pushString("XML").raw(kNewObject).raw(kSetVariable);
  script.pushString("x").raw(kGetVariable).pushString("onLoad");
  script.raw(kDefineFunction, {0, 1, 0, 'o', 'k', 0, size, 0});
  body(script);
  script.raw(kSetMember);
  call(script, "x", "onData", {"<a/>"});
  script.raw(kPop).pushString("x").raw(kGetVariable).raw(kTrace);
  script.raw(kPush, {3}).pushInteger(1).pushString("x").raw(kGetVariable).pushString("onData").raw(kCallMethod);
  script.raw(kPop);
  EXPECT_EQ(traced(script), (std::vector<std::string>{"true", "true", "<a />", "false", "true"}));
}

// ExternalInterface._toAS turns the elements its own XML uses back into values.
TEST(XmlClass, ExternalInterfaceReadsArraysAndObjectsBack) {
  ActionWriter w;
  w.pushString("x").pushString(
      "<array><property id=\"1\"><string>b</string></property>"
      "<property id=\"0\"><object><property id=\"k\"><number> -2.5</number></property></object></property>"
      "</array>");
  newXmlFromStack(w);
  // r = flash.external.ExternalInterface._toAS(x.firstChild)
  w.pushString("r").pushString("x").raw(kGetVariable).pushString("firstChild").raw(kGetMember).pushInteger(1);
  w.pushString("flash").raw(kGetVariable).pushString("external").raw(kGetMember);
  w.pushString("ExternalInterface").raw(kGetMember).pushString("_toAS").raw(kCallMethod).raw(kSetVariable);
  traceMember(w, "r", "length");
  traceMember(w, "r", "1");
  w.pushString("r").raw(kGetVariable).pushString("0").raw(kGetMember).pushString("k").raw(kGetMember).raw(kTrace);
  EXPECT_EQ(traced(w), (std::vector<std::string>{"2", "b", "-2.5"}));
}

}  // namespace
}  // namespace tarnwick::swf
