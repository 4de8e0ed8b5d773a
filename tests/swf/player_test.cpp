/*
 * Builds small movies in memory, loads them into a Player and checks which frame the playhead is
 * on and which objects the display lists hold. A movie reaches the player either as bytes through
 * load() or as a file through SetMovie(), and is then driven by ticks, seeks, steps and its own
 * scripts. Loading already shows frame 0 and runs its script, so the first Tick() leads to the
 * second frame. Frame numbers count from 0 throughout. Display lists are keyed by depth, and a
 * sprite's or button's own list is reached through children().
 */
#include "swf/player.h"

#include <gtest/gtest.h>

#include <map>

#include "support/action_writer.h"
#include "support/swf_writer.h"
#include "test_files.h"

namespace tarnwick::swf {
namespace {

using swf_writer::ActionWriter;
using swf_writer::MovieWriter;
using swf_writer::Placement;
using swf_writer::TimelineWriter;

// depth -> (character, x translation) of the main display list.
std::map<int, std::pair<int, double>> state(const Player& player) {
  // Reads through root(), which is null while no movie is loaded, so call it after a successful
  // load. Comparing whole maps also catches an object that is missing or left over at a depth.
  std::map<int, std::pair<int, double>> out;
  for (const auto& [depth, object] : player.root()->displayList()) {
    out[depth] = {object.character_id, object.matrix.tx};
  }
  return out;
}

// ASSERT_EQ returns from the function it stands in, which therefore has to return void.
void load(Player& player, const MovieWriter& writer) {
  player.LoadBytes(writer.bytes(), "test.swf");
  ASSERT_EQ(player.ReadyState(), Player::kReadyStateComplete) << player.LoadError();
}

// Four frames: A placed, B placed, A removed, B moved.
MovieWriter fourFrames() {
  MovieWriter w;
  w.defineRectangle(1, {0, 0, 100, 100}, {255, 0, 0, 255});
  w.defineRectangle(2, {0, 0, 100, 100}, {0, 0, 255, 255});
  w.place(1, 1);
  w.showFrame();
  w.place(2, 2);
  w.showFrame();
  w.remove(1);
  w.showFrame();
  // The 2 is the depth; the object there keeps its character and only its x translation changes,
  // from 0 to 400.
  w.move(2, {1, 0, 0, 1, 400, 0});
  w.showFrame();
  return w;
}

TEST(Player, EveryFrameLooksTheSameHoweverItIsReached) {
  using State = std::map<int, std::pair<int, double>>;
  // Indexed by frame number, so the ticks and the seeks below are held to the same four states.
  const State expected[] = {
      {{1, {1, 0.0}}},
      {{1, {1, 0.0}}, {2, {2, 0.0}}},
      {{2, {2, 0.0}}},
      {{2, {2, 400.0}}},
  };
  Player player;
  load(player, fourFrames());
  EXPECT_EQ(player.TotalFrames(), 4);
  for (int f = 0; f < 4; ++f) {
    // Frame 0 is on show right after loading, so no tick precedes its check.
    if (f > 0) player.Tick();
    EXPECT_EQ(player.CurrentFrame(), f);
    EXPECT_EQ(state(player), expected[f]) << "tick " << f;
  }
  // The ticks end on frame 3, so this order covers seeks backwards (3 to 1), forwards over a frame
  // (1 to 3), back to the start, and to the frame already shown (2 to 2).
  for (const int f : {1, 3, 0, 2, 2, 3, 1}) {
    player.GotoFrame(f);
    EXPECT_EQ(player.CurrentFrame(), f);
    EXPECT_EQ(state(player), expected[f]) << "seek " << f;
  }
  // Playing on from the last frame loops to the first.
  player.GotoFrame(3);
  player.Play();
  player.Tick();
  EXPECT_EQ(player.CurrentFrame(), 0);
  EXPECT_EQ(state(player), expected[0]);
}

TEST(Player, ClampsSeeksAndStepsOneFrame) {
  Player player;
  load(player, fourFrames());
  EXPECT_TRUE(player.IsPlaying());  // a loaded movie plays
  player.GotoFrame(99);
  EXPECT_EQ(player.CurrentFrame(), 3);
  player.GotoFrame(-5);
  EXPECT_EQ(player.CurrentFrame(), 0);
  player.Forward();
  EXPECT_EQ(player.CurrentFrame(), 1);
  EXPECT_FALSE(player.IsPlaying());
  // The first step goes from frame 1 to 0; the second has nowhere to go and stays at 0.
  player.Back();
  player.Back();
  EXPECT_EQ(player.CurrentFrame(), 0);
  player.Play();
  player.GotoFrame(2);
  EXPECT_TRUE(player.IsPlaying());  // a seek keeps the playing state
  player.StopPlay();
  player.Tick();
  EXPECT_EQ(player.CurrentFrame(), 2);
}

TEST(Player, NestedSpritesAdvanceOnEveryTick) {
  TimelineWriter sprite;
  for (int f = 0; f < 3; ++f) sprite.showFrame();
  MovieWriter w;
  w.defineSprite(5, sprite);
  Placement p;
  p.character_id = 5;
  p.name = "spinner";
  w.place(1, p);
  // Belongs to frame 0, since it is written before the first showFrame(), so the main timeline is
  // already stopped when loading ends.
  w.doAction(ActionWriter().stop().bytes());
  for (int f = 0; f < 10; ++f) w.showFrame();
  Player player;
  load(player, w);
  EXPECT_FALSE(player.IsPlaying());
  // Looks the clip up from root() at each call, so that no pointer into the display list is held
  // across a tick or a seek.
  auto spriteFrame = [&] { return player.root()->displayList().at(1).children()->currentFrame(); };
  EXPECT_EQ(spriteFrame(), 0u);
  player.Tick();  // the main timeline is stopped, the sprite is not
  player.Tick();
  EXPECT_EQ(player.CurrentFrame(), 0);
  EXPECT_EQ(spriteFrame(), 2u);
  // A seek replays from the start: frame 7 shows the sprite after 7 ticks.
  player.GotoFrame(7);
  // The sprite has three frames and loops: 7 ticks leave it on frame 1, 8 on frame 2 and 4 on
  // frame 1. The last seek goes backwards, from 8 to 4.
  EXPECT_EQ(spriteFrame(), 7u % 3);
  player.GotoFrame(8);
  EXPECT_EQ(spriteFrame(), 8u % 3);
  player.GotoFrame(4);
  EXPECT_EQ(spriteFrame(), 4u % 3);
}

TEST(Player, ClipsStartOnTheirFirstFrameWhereTheyArePlaced) {
  TimelineWriter inner;
  for (int f = 0; f < 4; ++f) inner.showFrame();
  TimelineWriter outer;
  outer.showFrame();
  outer.place(1, 3);  // the inner clip appears on the outer clip's second frame
  for (int f = 0; f < 4; ++f) outer.showFrame();
  MovieWriter w;
  w.defineSprite(3, inner);
  w.defineSprite(4, outer);
  w.showFrame();
  w.place(1, 4);  // the outer clip appears on frame 1
  for (int f = 0; f < 5; ++f) w.showFrame();
  Player player;
  load(player, w);
  // Each clip lags its parent by one frame: on main frame 4 the outer clip is on its frame 3 and
  // the inner one on its frame 2. Both are long enough not to loop within this range.
  for (int frame = 1; frame <= 4; ++frame) {
    player.GotoFrame(frame);
    const Timeline* outer_clip = player.root()->displayList().at(1).children();
    ASSERT_NE(outer_clip, nullptr);
    EXPECT_EQ(outer_clip->currentFrame(), static_cast<unsigned>(frame - 1)) << frame;
    const auto& inner_list = outer_clip->displayList();
    if (frame == 1) {
      EXPECT_TRUE(inner_list.empty());
    } else {
      ASSERT_EQ(inner_list.size(), 1u) << frame;
      EXPECT_EQ(inner_list.at(1).children()->currentFrame(), static_cast<unsigned>(frame - 2)) << frame;
    }
  }
}

TEST(Player, ScriptsStopAndMoveThePlayheadButNotASeek) {
  MovieWriter w;
  w.showFrame();
  w.doAction(ActionWriter().stop().bytes());
  w.showFrame();
  w.doAction(ActionWriter().gotoFrame(0).play().bytes());
  w.showFrame();
  w.showFrame();
  Player player;
  load(player, w);
  player.Tick();
  EXPECT_EQ(player.CurrentFrame(), 1);
  EXPECT_FALSE(player.IsPlaying());
  player.Tick();
  EXPECT_EQ(player.CurrentFrame(), 1);
  // Seeking runs through the stop and the jump back of frame 2.
  player.GotoFrame(3);
  EXPECT_EQ(player.CurrentFrame(), 3);
  player.GotoFrame(2);
  EXPECT_EQ(player.CurrentFrame(), 2);
  // Played, frame 2's script sends the movie back to frame 0.
  player.GotoFrame(1);
  // The stop on frame 1 left the movie stopped and seeking does not start it, so Play() is needed
  // for the tick to reach frame 2.
  player.Play();
  player.Tick();
  EXPECT_EQ(player.CurrentFrame(), 0);
  EXPECT_TRUE(player.IsPlaying());
}

TEST(Player, SeeksPastAFirstFrameThatJumpsAway) {
  MovieWriter w;
  w.doAction(ActionWriter().gotoFrame(5).stop().bytes());
  for (int f = 0; f < 8; ++f) w.showFrame();
  Player player;
  load(player, w);
  EXPECT_EQ(player.CurrentFrame(), 5);  // played, the script jumps
  // Includes frame 0, whose own script jumps away, and frame 7, the last one, which lies beyond
  // the target of the jump.
  for (const int f : {2, 0, 3, 7}) {
    player.GotoFrame(f);
    EXPECT_EQ(player.CurrentFrame(), f);
  }
}

TEST(Player, ButtonsShowTheirUpState) {
  MovieWriter w;
  w.defineRectangle(1, {0, 0, 100, 100}, {0, 0, 0, 255});
  w.defineRectangle(2, {0, 0, 100, 100}, {0, 0, 0, 255});
  // Button 3 shows character 1 in the state with bit 0x01. Button 4 has 0x0E, which lacks that
  // bit, so its list is expected to be empty though the button itself is placed.
  w.defineButton(3, 1, 0x01);
  w.defineButton(4, 2, 0x0E);
  w.place(1, 3);
  w.place(2, 4);
  w.showFrame();
  Player player;
  load(player, w);
  const auto& list = player.root()->displayList();
  ASSERT_EQ(list.size(), 2u);
  ASSERT_NE(list.at(1).children(), nullptr);
  EXPECT_EQ(list.at(1).children()->displayList().size(), 1u);
  EXPECT_EQ(list.at(1).children()->displayList().begin()->second.character_id, 1);
  EXPECT_TRUE(list.at(2).children()->displayList().empty());
}

TEST(Player, SurvivesASpriteThatContainsItself) {
  TimelineWriter sprite;
  // Two copies of itself per level would double the number of clips with each level if nothing
  // limited the nesting.
  sprite.place(1, 9);
  sprite.place(2, 9);
  sprite.showFrame();
  sprite.remove(2);
  sprite.showFrame();
  MovieWriter w;
  w.defineSprite(9, sprite);
  w.place(1, 9);
  w.showFrame();
  w.showFrame();
  Player player;
  load(player, w);
  int depth = 0;
  // Follows the object at the lowest depth down from the root, counting levels until a list is
  // empty or an object has no children.
  for (const Timeline* t = player.root(); t && !t->displayList().empty(); t = t->displayList().begin()->second.children()) {
    ++depth;
  }
  EXPECT_GT(depth, 1);
  EXPECT_LE(depth, 66);
  // The tick takes sprites to their second frame, which removes the copy at depth 2; the seek then
  // goes back to the state before that.
  player.Tick();
  player.GotoFrame(0);
  EXPECT_EQ(player.CurrentFrame(), 0);
}

TEST(Player, ReportsWhyAMovieCannotBePlayed) {
  Player player;
  player.SetMovie("/nonexistent/movie.swf");
  EXPECT_NE(player.ReadyState(), Player::kReadyStateComplete);
  EXPECT_NE(player.LoadError().find("cannot open"), std::string::npos);
  // This file can be opened but does not begin with a SWF signature, so loading fails at a later
  // point than for the missing file.
  TempFile text({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
  player.SetMovie(text.path());
  EXPECT_NE(player.ReadyState(), Player::kReadyStateComplete);
  EXPECT_FALSE(player.LoadError().empty());
  EXPECT_EQ(player.TotalFrames(), 0);
  EXPECT_EQ(player.root(), nullptr);
  player.GotoFrame(3);  // harmless without a movie
  player.Tick();

  // The same player must recover from the failed loads: a good movie, here compressed and read
  // from disk, also clears the old error text.
  TempFile movie(fourFrames().bytes(swf_writer::Compression::Zlib));
  player.SetMovie(movie.path());
  EXPECT_EQ(player.ReadyState(), Player::kReadyStateComplete);
  EXPECT_EQ(player.GetMovie(), movie.path());
  EXPECT_TRUE(player.LoadError().empty());
  player.SetMovie("");
  EXPECT_EQ(player.ReadyState(), 0);
  EXPECT_EQ(player.root(), nullptr);
}

TEST(Player, FitsTheStageIntoTheTarget) {
  MovieWriter w(10, {0, 0, 20000, 10000}, 24);  // 1000 x 500
  w.background({1, 2, 3, 255});
  w.showFrame();
  Player player;
  load(player, w);
  StageView v = player.view(478, 318);
  // The smaller ratio wins: 478 / 20000 = 0.0239 against 318 / 10000 = 0.0318. The height is then
  // 10000 * 0.0239 = 239, which leaves (318 - 239) / 2 = 39.5 above the stage; y is the whole
  // pixel, 40.
  EXPECT_DOUBLE_EQ(v.scale, 478.0 / 20000);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.width, 478);
  EXPECT_EQ(v.height, 239);
  EXPECT_EQ(v.y, 40);
  EXPECT_DOUBLE_EQ(v.offset_y, 39.5);
  player.Zoom(50);  // twice the size
  EXPECT_DOUBLE_EQ(player.view(478, 318).scale, 2 * 478.0 / 20000);
  player.Zoom(0);
  EXPECT_DOUBLE_EQ(player.view(478, 318).scale, 478.0 / 20000);

  EXPECT_EQ(player.stageColor(), (Rgba{1, 2, 3, 255}));
  // "0" leaves the movie's own background colour in force, while the calls after it replace that
  // colour.
  player.SetBGColor("0");
  EXPECT_EQ(player.stageColor(), (Rgba{1, 2, 3, 255}));
  player.SetBGColor("#FF8000");
  EXPECT_EQ(player.stageColor(), (Rgba{255, 128, 0, 255}));
  player.SetBackgroundColor(0x00FF00);
  EXPECT_EQ(player.stageColor(), (Rgba{0, 255, 0, 255}));
  // At 24 frames a second a frame lasts 1000 / 24 = 41.67 ms, rounded to 42.
  EXPECT_EQ(player.TickIntervalMs(), 42);
}

}  // namespace
}  // namespace tarnwick::swf
