// Frame scripts: each case runs one script in frame 0 of a ten-frame movie
// whose frame 6 is labelled "six" and which holds a three-frame sprite
// named "clip"; the case names where the main timeline and the sprite end.
#include <gtest/gtest.h>

#include "support/action_writer.h"
#include "support/swf_writer.h"
#include "swf/player.h"

namespace tarnwick::swf {
namespace {

using swf_writer::ActionWriter;
using swf_writer::MovieWriter;
using swf_writer::Placement;
using swf_writer::TimelineWriter;

// Runs one frame script in a small movie and compares the state the player is left in with what
// the case expects. runScript puts the movie together, loads it into a fresh Player and returns an
// Outcome with the main timeline's frame and playing state and the sprite's frame. One test feeds
// it scripts written with ActionWriter, the other raw bytes that break off or cannot be decoded.
// Frames count from 0, and the outcome is read straight after loading, with no call that advances
// the player.
struct Outcome {
  int root_frame;
  bool root_playing;
  unsigned clip_frame;
};

Outcome runScript(const std::vector<std::uint8_t>& script, int version = 10) {
  TimelineWriter sprite;
  for (int f = 0; f < 3; ++f) sprite.showFrame();
  MovieWriter w(version);
  w.defineSprite(2, sprite);
  Placement p;
  // The id picks the sprite defined above; the instance name is what targets such as "/clip" and
  // "_root.clip" look up.
  p.character_id = 2;
  p.name = "clip";
  w.place(1, p);
  // The action tag has to come before the first ShowFrame to belong to frame 0.
  w.doAction(script);
  for (int f = 0; f < 10; ++f) {
    // A label belongs to the frame that the next ShowFrame closes, so it is written before the
    // seventh one, which ends frame 6.
    if (f == 6) w.frameLabel("six");
    w.showFrame();
  }
  Player player;
  player.LoadBytes(w.bytes(), "script.swf");
  // A failed expectation does not leave the function, so the missing root still needs its own
  // check below.
  EXPECT_EQ(player.ReadyState(), Player::kReadyStateComplete) << player.LoadError();
  if (!player.root()) return {};
  return {player.CurrentFrame(), player.IsPlaying(),
          player.root()->displayList().at(1).children()->currentFrame()};
}

TEST(FrameScripts, DriveTheTimelinesTheyTarget) {
  const struct {
    const char* what;
    // Branch offsets count bytes from the end of the branch: 1 steps over the one-byte stop, and
    // -5 leads back to the start of the five-byte jump itself. The second argument of waitForFrame
    // counts actions to skip, not bytes.
    ActionWriter script;
    // gotoFrame counts from 0 but gotoFrame2 takes numbers from 1, so 2.0 + 3 makes 5 and ends on
    // frame 4. In the call case, "f" and 1 are the name and argument count, the call takes the 7,
    // its result is popped, and the 5 left beneath again gives frame 4.
    Outcome expected;
  } cases[] = {
      {"nothing", ActionWriter(), {0, true, 0}},
      {"stop", ActionWriter().stop(), {0, false, 0}},
      {"goto 4 and stop", ActionWriter().gotoFrame(4).stop(), {4, false, 0}},
      {"next frame", ActionWriter().nextFrame(), {1, false, 0}},
      {"goto label", ActionWriter().gotoLabel("SIX"), {6, true, 0}},
      {"unknown label", ActionWriter().gotoLabel("seven"), {0, true, 0}},
      {"goto 99 shows the last", ActionWriter().gotoFrame(99), {9, true, 0}},
      {"slash target", ActionWriter().setTarget("/clip").gotoFrame(2).stop().setTarget(""), {0, true, 2}},
      {"dot target", ActionWriter().setTarget("_root.clip").nextFrame(), {0, true, 1}},
      {"missing target is the main timeline", ActionWriter().setTarget("/nothing").stop().setTarget("").gotoFrame(3), {3, false, 0}},
      {"target from stack", ActionWriter().pushString("clip").setTarget2().gotoFrame(1), {0, true, 1}},
      {"goto2 number is 1-based", ActionWriter().pushInteger(3).gotoFrame2(false), {2, false, 0}},
      {"goto2 label", ActionWriter().pushString("six").gotoFrame2(true), {6, true, 0}},
      {"goto2 path and frame", ActionWriter().pushString("/clip:3").gotoFrame2(false), {0, true, 2}},
      {"goto2 computed", ActionWriter().pushNumber(2.0).pushInteger(3).raw(0x0A).gotoFrame2(false), {4, false, 0}},
      {"goto2 string sum", ActionWriter().pushString("s").pushString("ix").raw(0x21).gotoFrame2(false), {6, false, 0}},
      {"goto2 constant", ActionWriter().constantPool({"x", "six"}).pushConstant(1).gotoFrame2(false), {6, false, 0}},
      {"number text", ActionWriter().pushString("8").gotoFrame2(false), {7, false, 0}},
      {"if skips the stop", ActionWriter().pushInteger(1).ifTrue(1).stop(), {0, true, 0}},
      {"if falls through", ActionWriter().pushInteger(0).ifTrue(1).stop(), {0, false, 0}},
      {"jump over", ActionWriter().jump(1).stop().gotoFrame(5), {5, true, 0}},
      {"wait for a loaded frame", ActionWriter().waitForFrame(4, 1).stop(), {0, false, 0}},
      {"frames past the timeline count as loaded", ActionWriter().waitForFrame(40, 1).stop(), {0, false, 0}},
      {"wait for a frame past 16000", ActionWriter().waitForFrame(16001, 1).stop(), {0, true, 0}},
      {"unknown actions are stepped over", ActionWriter().raw(0x83, {'u', 0, 't', 0}).raw(0x77).raw(0xF0, {1, 2}).stop(), {0, false, 0}},
      {"function bodies do not run",
       ActionWriter().raw(0x9B, {'f', 0, 0, 0, 1, 0}).stop().gotoFrame(2), {2, true, 0}},
      {"calls keep the stack", ActionWriter().pushInteger(5).pushInteger(7).pushInteger(1).pushString("f").raw(0x3D).raw(0x17).gotoFrame2(false), {4, false, 0}},
      {"jump out of the block ends it", ActionWriter().jump(1000).stop(), {0, true, 0}},
      {"endless loop is cut", ActionWriter().jump(-5), {0, true, 0}},
  };
  for (const auto& c : cases) {
    const Outcome got = runScript(c.script.bytes());
    EXPECT_EQ(got.root_frame, c.expected.root_frame) << c.what;
    EXPECT_EQ(got.root_playing, c.expected.root_playing) << c.what;
    EXPECT_EQ(got.clip_frame, c.expected.clip_frame) << c.what;
  }
}

TEST(FrameScripts, MalformedCodeEndsTheBlockSafely) {
  // A two-byte length precedes each body. The first push claims 5 bytes where one is left; the
  // constant pool claims 65535 entries with a single byte after the count.
  const std::vector<std::vector<std::uint8_t>> scripts = {
      {0x96, 0x05, 0x00, 0x07},              // push runs past the block
      {0x96, 0x02, 0x00, 0x0F, 0x00, 0x07},  // unknown push type, then stop
      {0x81, 0x01},                          // cut inside the length
      {0x88, 0x03, 0x00, 0xFF, 0xFF, 0x00, 0x07},  // constant pool longer than its data
  };
  for (const auto& script : scripts) {
    const Outcome got = runScript(script);
    EXPECT_EQ(got.root_frame, 0);
    // Three of the scripts end in 0x07, the code for stop, so resuming at that byte would leave
    // the timeline stopped. A movie without a root fails here too: its empty Outcome has frame 0
    // but is not playing.
    EXPECT_TRUE(got.root_playing);
  }
}

}  // namespace
}  // namespace tarnwick::swf
