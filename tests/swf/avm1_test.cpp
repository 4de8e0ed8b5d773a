// The interpreter on small fixture movies: each case is a frame script
// that traces, and the lines it must print for the movie's SWF version.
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

constexpr std::uint8_t kTrace = 0x26, kAdd2 = 0x47, kDivide = 0x0D, kGetVariable = 0x1C, kSetVariable = 0x1D,
                       kStringAdd = 0x21, kEquals2 = 0x49, kTypeOf = 0x44, kInitArray = 0x42, kGetMember = 0x4E,
                       kCallMethod = 0x52, kPop = 0x17;

// Plays `frames` frames of a movie whose frames hold the given scripts.
std::vector<std::string> traced(const std::vector<ActionWriter>& scripts, int version, int frames = 1) {
  MovieWriter w(version);
  for (const ActionWriter& s : scripts) {
    w.doAction(s.bytes());
    w.showFrame();
  }
  return tracedLines(w, frames);
}

ActionWriter pushUndefined(ActionWriter w) { return w.raw(0x96, {3}); }

TEST(Interpreter, ValuesConvertAsTheirVersionSays) {
  const struct {
    const char* what;
    ActionWriter script;
    int version;
    std::vector<std::string> expected;
  } cases[] = {
      {"numbers add", ActionWriter().pushInteger(2).pushInteger(3).raw(kAdd2).raw(kTrace), 8, {"5"}},
      {"text wins over numbers", ActionWriter().pushString("2").pushInteger(3).raw(kAdd2).raw(kTrace), 8, {"23"}},
      {"fifteen digits", ActionWriter().pushInteger(1).pushInteger(3).raw(kDivide).raw(kTrace), 8,
       {"0.333333333333333"}},
      {"large exponent", ActionWriter().pushNumber(1e21).raw(kTrace), 8, {"1e+21"}},
      {"small exponent", ActionWriter().pushNumber(1.5e-7).raw(kTrace), 8, {"1.5e-7"}},
      {"undefined is empty before 7",
       pushUndefined(ActionWriter().pushString("x")).raw(kStringAdd).raw(kTrace), 6, {"x"}},
      {"undefined is named from 7",
       pushUndefined(ActionWriter().pushString("x")).raw(kStringAdd).raw(kTrace), 7, {"xundefined"}},
      {"names ignore case before 7",
       ActionWriter().pushString("Abc").pushInteger(1).raw(kSetVariable).pushString("abc").raw(kGetVariable).raw(kTrace),
       6, {"1"}},
      {"names keep case from 7",
       ActionWriter().pushString("Abc").pushInteger(1).raw(kSetVariable).pushString("abc").raw(kGetVariable).raw(kTrace),
       7, {"undefined"}},
      {"loose equality converts", ActionWriter().pushString("1").pushInteger(1).raw(kEquals2).raw(kTrace), 8, {"true"}},
      {"typeof a clip", ActionWriter().pushString("_root").raw(kGetVariable).raw(kTypeOf).raw(kTrace), 8,
       {"movieclip"}},
      {"arrays join", ActionWriter().pushInteger(2).pushInteger(1).pushInteger(2).raw(kInitArray).raw(kTrace), 8,
       {"1,2"}},
      {"array length", ActionWriter().pushInteger(7).pushInteger(1).raw(kInitArray).pushString("length").raw(kGetMember).raw(kTrace),
       8, {"1"}},
      {"clip paths", ActionWriter().pushString("_root").raw(kGetVariable).raw(kTrace), 8, {"_level0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(traced({c.script}, c.version), c.expected) << c.what;
}

// trace(new Date(fields...).method()) for fields given as numbers.
ActionWriter traceDateField(std::vector<double> fields, const char* method) {
  ActionWriter w;
  w.pushInteger(0);
  for (auto field = fields.rbegin(); field != fields.rend(); ++field) w.pushNumber(*field);
  w.pushInteger(static_cast<int>(fields.size())).pushString("Date").raw(0x40);
  w.pushString(method).raw(kCallMethod).raw(kTrace);
  return w;
}

TEST(Interpreter, DatesFromFieldsNormaliseAndRefuseWhatIsNoDate) {
  const struct {
    std::vector<double> fields;
    const char* method;
    const char* expected;
  } cases[] = {
      {{99, 11, 31, 23, 59, 59}, "getFullYear", "1999"},  // two-digit years are 1900s
      {{2001, 14, 1}, "getFullYear", "2002"},              // months past December roll over
      {{2001, 14, 1}, "getMonth", "2"},
      {{2000, 0, 0}, "getDate", "31"},                     // day 0 is the last of the month before
      {{1969, 11, 31, 23, 59, 59}, "getTime", "-1000"},
      {{1e300, 0}, "getTime", "NaN"},
      {{-2147483648.0, 0}, "getFullYear", "NaN"},
      {{2000, 1e300}, "getDate", "NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(traced({traceDateField(c.fields, c.method)}, 8), std::vector<std::string>{c.expected})
        << c.fields[0] << " " << c.method;
  }
}

TEST(Interpreter, ARunawayScriptIsStoppedAndPlaybackGoesOn) {
  const std::vector<ActionWriter> frames = {
      ActionWriter().pushString("before").raw(kTrace).jump(-5),
      ActionWriter().pushString("next frame").raw(kTrace),
  };
  EXPECT_EQ(traced(frames, 8, 2), (std::vector<std::string>{"before", "next frame"}));
}

TEST(Interpreter, RandomNumbersRepeatFromOnePlayToTheNext) {
  ActionWriter script;
  for (int i = 0; i < 5; ++i) script.pushInteger(1000000).raw(0x30).raw(kTrace);
  const auto first = traced({script}, 8);
  ASSERT_EQ(first.size(), 5u);
  EXPECT_NE(first[0], first[1]);
  EXPECT_EQ(traced({script}, 8), first);
}

// c = _root.createEmptyMovieClip("c", 1); c.removeMovieClip(); then methods
// and properties of the stale reference do nothing, and the movie goes on.
TEST(Interpreter, AReferenceToARemovedClipDoesNothing) {
  auto call = [](ActionWriter& w, const char* object, const char* method) {
    w.pushString(object).raw(kGetVariable).pushString(method).raw(kCallMethod);
  };
  auto frameOf = [](ActionWriter& w, const char* clip) {
    w.pushString(clip).raw(kGetVariable).pushString("_currentframe").raw(kGetMember).raw(kTrace);
  };
  ActionWriter script;
  script.pushString("c").pushInteger(1).pushString("c").pushInteger(2);
  call(script, "_root", "createEmptyMovieClip");
  script.raw(kSetVariable);
  frameOf(script, "c");
  script.pushInteger(0);
  call(script, "c", "removeMovieClip");
  script.raw(kPop).pushInteger(0);
  call(script, "c", "play");
  script.raw(kPop).pushInteger(2).pushInteger(1);
  call(script, "c", "gotoAndStop");
  script.raw(kPop);
  frameOf(script, "c");
  frameOf(script, "_root");
  EXPECT_EQ(traced({script}, 8), (std::vector<std::string>{"0", "undefined", "1"}));
}

// What a script sets of _xscale and _rotation reads back as set, a negative scale and a whole
// angle included, though the matrix alone holds neither exactly; the other values keep theirs.
TEST(InterpreterClips, ScalesAndAnglesReadBackAsAScriptSetThem) {
  constexpr std::uint8_t kGetProperty = 0x22, kSetProperty = 0x23;
  constexpr int kXScale = 2, kYScale = 3, kRotation = 10;
  ActionWriter w;
  auto get = [&](int index) { w.pushString("").pushInteger(index).raw(kGetProperty); };
  auto set = [&](int index, double value) { w.pushString("").pushInteger(index).pushNumber(value).raw(kSetProperty); };
  set(kXScale, -50);
  set(kRotation, 190);
  for (int n = 0; n < 3; ++n) {  // _rotation += 7, from what it reads
    w.pushString("").pushInteger(kRotation);
    get(kRotation);
    w.pushInteger(7).raw(kAdd2).raw(kSetProperty);
  }
  for (int index : {kRotation, kXScale, kYScale}) {
    get(index);
    w.raw(kTrace);
  }
  EXPECT_EQ(tracedScript(w.bytes(), 8), (std::vector<std::string>{"-149", "-50", "100"}));
}

// _visible counts its value as a number, and one that is no number leaves it as it was.
TEST(InterpreterClips, VisibilityTakesNumbersAndIgnoresWhatIsNoNumber) {
  constexpr std::uint8_t kGetProperty = 0x22, kSetProperty = 0x23;
  constexpr int kVisible = 7;
  ActionWriter w;
  auto setAndTrace = [&](auto push) {
    w.pushString("").pushInteger(kVisible);
    push();
    w.raw(kSetProperty).pushString("").pushInteger(kVisible).raw(kGetProperty).raw(kTrace);
  };
  setAndTrace([&] { w.pushInteger(0); });
  setAndTrace([&] { w.pushString("abc"); });
  setAndTrace([&] { w.pushInteger(2); });
  setAndTrace([&] { w.pushString("0"); });
  setAndTrace([&] { w.pushUndefined(); });
  EXPECT_EQ(tracedScript(w.bytes(), 8), (std::vector<std::string>{"false", "false", "true", "false", "false"}));
}

// After a tellTarget to a clip that is not there, the target's properties read as nothing;
// ending the tellTarget brings back the script's own clip.
TEST(InterpreterClips, ALostTargetHasNoProperties) {
  constexpr std::uint8_t kGetProperty = 0x22;
  constexpr int kName = 13, kTotalFrames = 5;
  ActionWriter w;
  auto trace = [&](int index) { w.pushString("").pushInteger(index).raw(kGetProperty).raw(kTrace); };
  w.setTarget("nothere");
  trace(kName);
  trace(kTotalFrames);
  w.setTarget("");
  trace(kTotalFrames);
  EXPECT_EQ(tracedScript(w.bytes(), 8), (std::vector<std::string>{"undefined", "undefined", "1"}));
}

}  // namespace
}  // namespace tarnwick::swf
