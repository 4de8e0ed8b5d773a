// Masks set by script: the masked clip shows only where the mask clip's
// shapes are, and the mask clip itself is not drawn. A scrollRect cuts a clip
// to a rectangle moved to its origin; a mask's scrollRect only moves it.
#include <gtest/gtest.h>

#include "first_frame.h"
#include "support/action_writer.h"
#include "support/swf_writer.h"
#include "swf/render/render.h"

namespace tarnwick::swf::render {
namespace {

using swf_writer::ActionWriter;
using swf_writer::MovieWriter;

constexpr std::uint8_t kGetVariable = 0x1C, kCallMethod = 0x52, kPop = 0x17, kGetMember = 0x4E, kSetMember = 0x4F,
                       kNewMethod = 0x53;

// A 10 x 10 pixel white stage with a red clip "a" over all of it and a blue
// clip "m" over its left half; the frame's script runs `script`.
Picture renderWithScript(const ActionWriter& script, int version = 8) {
  MovieWriter w(version, {0, 0, 200, 200});
  w.background({255, 255, 255, 255});
  w.defineRectangleClip(3, 1, {0, 0, 200, 200}, {255, 0, 0, 255});
  w.defineRectangleClip(4, 2, {0, 0, 100, 200}, {0, 0, 255, 255});
  w.placeNamed(1, 3, "a");
  w.placeNamed(2, 4, "m");
  w.doAction(script.bytes());
  w.showFrame();
  return renderFirstFrame(w.bytes(), 10, 10, {});
}

// a.setMask(mask), the mask already pushed.
ActionWriter& setMask(ActionWriter& w) {
  return w.pushInteger(1).pushString("a").raw(kGetVariable).pushString("setMask").raw(kCallMethod).raw(kPop);
}

ActionWriter& pushClip(ActionWriter& w, const char* name) { return w.pushString(name).raw(kGetVariable); }

TEST(ScriptMask, MaskedClipShowsOnlyUnderTheMaskWhichIsNotDrawn) {
  ActionWriter script;
  setMask(pushClip(script, "m"));
  const Picture picture = renderWithScript(script);
  EXPECT_EQ(picture.colorAt(2, 5), (Rgb{255, 0, 0}));
  EXPECT_EQ(picture.colorAt(7, 5), (Rgb{255, 255, 255}));
}

TEST(ScriptMask, NullTakesTheMaskAwayAndOldMoviesHaveNoSetMask) {
  ActionWriter cleared;
  setMask(pushClip(cleared, "m"));
  setMask(cleared.raw(0x96, {2}));  // push null
  ActionWriter masked;
  setMask(pushClip(masked, "m"));
  const Picture shown[] = {renderWithScript(cleared), renderWithScript(masked, 5)};
  for (const Picture& picture : shown) {
    EXPECT_EQ(picture.colorAt(2, 5), (Rgb{0, 0, 255}));
    EXPECT_EQ(picture.colorAt(7, 5), (Rgb{255, 0, 0}));
  }
}

// `clip`.scrollRect = new flash.geom.Rectangle(x, 0, width, 10).
ActionWriter& setScrollRect(ActionWriter& w, const char* clip, int x, int width) {
  pushClip(w, clip).pushString("scrollRect");
  w.pushInteger(10).pushInteger(width).pushInteger(0).pushInteger(x).pushInteger(4);
  pushClip(w, "flash").pushString("geom").raw(kGetMember).pushString("Rectangle").raw(kNewMethod);
  return w.raw(kSetMember);
}

TEST(ScriptMask, AScrollRectCutsTheClipAndMovesItsRectangleToTheOrigin) {
  ActionWriter script;
  setScrollRect(script, "m", 3, 4);  // the blue half's pixels 3..6, moved to 0..3
  const Picture picture = renderWithScript(script);
  EXPECT_EQ(picture.colorAt(1, 5), (Rgb{0, 0, 255}));
  EXPECT_EQ(picture.colorAt(3, 5), (Rgb{255, 0, 0}));
  EXPECT_EQ(picture.colorAt(8, 5), (Rgb{255, 0, 0}));
}

TEST(ScriptMask, AMaskScrollRectMovesTheMaskWithoutCuttingIt) {
  ActionWriter script;
  setScrollRect(script, "m", 2, 1);
  setMask(pushClip(script, "m"));
  const Picture picture = renderWithScript(script);
  EXPECT_EQ(picture.colorAt(2, 5), (Rgb{255, 0, 0}));
  EXPECT_EQ(picture.colorAt(4, 5), (Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace tarnwick::swf::render
