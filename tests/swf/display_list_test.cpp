// Timelines and their clips as scripts see them: how many frames a timeline
// plays, placing at a depth in use, frame numbers of gotoAndStop, and
// references to clips that were removed.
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
using swf_writer::TimelineWriter;

constexpr std::uint8_t kTrace = 0x26, kGetVariable = 0x1C, kSetVariable = 0x1D, kGetMember = 0x4E,
                       kCallMethod = 0x52, kPop = 0x17;

// The lines traced while `frames` frames of the movie play.
std::vector<std::string> traced(const MovieWriter& w, int frames) { return tracedLines(w, frames); }

ActionWriter say(const std::string& text) {
  ActionWriter w;
  w.pushString(text).raw(kTrace);
  return w;
}

// object.method(args...) with the arguments already pushed in reverse order.
void call(ActionWriter& w, int argc, const char* object, const char* method) {
  w.pushInteger(argc).pushString(object).raw(kGetVariable).pushString(method).raw(kCallMethod);
}

TEST(Timelines, PlayTheFramesTheyHoldWhateverTheHeaderSays) {
  // The header claims one frame; the two shown frames loop.
  MovieWriter root(8);
  root.doAction(say("1").bytes());
  root.showFrame();
  root.doAction(say("2").bytes());
  root.showFrame();
  root.declareFrameCount(1);
  EXPECT_EQ(traced(root, 5), (std::vector<std::string>{"1", "2", "1", "2", "1"}));

  // The header claims three frames; the one shown frame does not loop.
  MovieWriter single(8);
  single.doAction(say("only").bytes());
  single.showFrame();
  single.declareFrameCount(3);
  EXPECT_EQ(traced(single, 4), (std::vector<std::string>{"only"}));
}

TEST(Timelines, ASpriteWhoseTagsStopShortPlaysThemOnceAndStays) {
  struct Case {
    bool trailing_tags;  // tags after the last ShowFrame
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {false, {"a", "b", "a", "b", "a"}},
      {true, {"a", "b"}},
  };
  for (const Case& c : cases) {
    MovieWriter w(8);
    TimelineWriter sprite;
    sprite.doAction(say("a").bytes());
    sprite.showFrame();
    sprite.doAction(say("b").bytes());
    if (!c.trailing_tags) sprite.showFrame();
    w.defineSprite(1, sprite);
    w.place(1, 1);
    w.showFrame();
    EXPECT_EQ(traced(w, 5), c.lines) << "trailing tags: " << c.trailing_tags;
  }
}

TEST(Timelines, PlacingAtADepthInUseKeepsWhatIsThere) {
  MovieWriter w(8);
  TimelineWriter first, second;
  first.doAction(say("first").bytes());
  first.showFrame();
  second.doAction(say("second").bytes());
  second.showFrame();
  w.defineSprite(1, first);
  w.defineSprite(2, second);
  w.place(3, 1);
  w.place(3, 2);
  w.showFrame();
  EXPECT_EQ(traced(w, 1), (std::vector<std::string>{"Warning: Failed to place object at depth 3.", "first"}));
}

TEST(Timelines, ClipsPlacedWithoutANameAreNumberedParentFirst) {
  MovieWriter w(8);
  TimelineWriter inner, outer;
  inner.showFrame();
  outer.place(1, 1);
  outer.showFrame();
  w.defineSprite(1, inner);
  w.defineSprite(2, outer);
  w.place(1, 2);
  ActionWriter script;
  script.pushString("instance1.instance2").raw(kGetVariable).raw(kTrace);
  w.doAction(script.bytes());
  w.showFrame();
  EXPECT_EQ(traced(w, 1), (std::vector<std::string>{"_level0.instance1.instance2"}));
}

// _root.gotoAndStop(n) on a movie of three frames, then _currentframe.
TEST(Timelines, GotoFrameNumbersWrapAsIntegersAndIgnoreFramesBeforeTheFirst) {
  struct Case {
    double frame;
    const char* shown;
  };
  const Case cases[] = {{2, "2"},         {999, "3"},         {0, "1"},           {-99, "1"},
                        {4294967298.0, "2"}, {-2147483648.0, "3"}, {-2147483647.0, "1"}, {2147483648.0, "3"}};
  for (const Case& c : cases) {
    MovieWriter w(8);
    ActionWriter script;
    script.pushNumber(c.frame);
    call(script, 1, "_root", "gotoAndStop");
    script.raw(kPop).pushString("_root").raw(kGetVariable).pushString("_currentframe").raw(kGetMember).raw(kTrace);
    w.doAction(script.bytes());
    w.showFrame();
    w.showFrame();
    w.showFrame();
    EXPECT_EQ(traced(w, 1), (std::vector<std::string>{c.shown})) << c.frame;
  }
}

// c = createEmptyMovieClip("c", 1); c.removeMovieClip(); trace(c);
// createEmptyMovieClip("c", 2); trace(c); trace(c.getDepth());
TEST(Timelines, AReferenceToARemovedClipFindsTheClipMadeAtItsPathLater) {
  MovieWriter w(8);
  ActionWriter script;
  script.pushString("c").pushInteger(1).pushString("c");
  call(script, 2, "_root", "createEmptyMovieClip");
  script.raw(kSetVariable);
  call(script, 0, "c", "removeMovieClip");
  script.raw(kPop).pushString("c").raw(kGetVariable).raw(kTrace);
  script.pushInteger(2).pushString("c");
  call(script, 2, "_root", "createEmptyMovieClip");
  script.raw(kPop).pushString("c").raw(kGetVariable).raw(kTrace);
  call(script, 0, "c", "getDepth");
  script.raw(kTrace);
  w.doAction(script.bytes());
  w.showFrame();
  EXPECT_EQ(traced(w, 1), (std::vector<std::string>{"", "_level0.c", "2"}));
}

}  // namespace
}  // namespace tarnwick::swf
