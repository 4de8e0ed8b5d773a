// The focus rectangle: yellow, 3 pixels wide inside the bounds of the clip
// with the keyboard focus, over everything else on the stage, unless the
// main timeline's _focusrect is false.
#include <gtest/gtest.h>

#include "first_frame.h"
#include "support/action_writer.h"
#include "support/swf_writer.h"
#include "swf/render/render.h"

namespace tarnwick::swf::render {
namespace {

using swf_writer::ActionWriter;
using swf_writer::MovieWriter;

constexpr std::uint8_t kGetVariable = 0x1C, kSetVariable = 0x1D, kCallMethod = 0x52, kPop = 0x17;

// A 40 x 40 pixel white stage: clip "a" (pixels 5 to 25 square) under a
// green clip over the whole stage; the frame's script runs `script`.
Picture renderWithScript(const ActionWriter& script) {
  MovieWriter w(8, {0, 0, 800, 800});
  w.background({255, 255, 255, 255});
  w.defineRectangleClip(3, 1, {100, 100, 500, 500}, {0, 0, 255, 255});
  w.defineRectangleClip(4, 2, {0, 0, 800, 800}, {0, 255, 0, 255});
  w.placeNamed(1, 3, "a");
  w.place(2, 4);
  w.doAction(script.bytes());
  w.showFrame();
  return renderFirstFrame(w.bytes(), 40, 40, {});
}

// Selection.setFocus(target), the target already pushed.
ActionWriter& setFocus(ActionWriter& w) {
  return w.pushInteger(1).pushString("Selection").raw(kGetVariable).pushString("setFocus").raw(kCallMethod).raw(kPop);
}

TEST(FocusRect, FramesTheFocusedClipOverEverythingUntilTheFocusLeaves) {
  const Rgb yellow{255, 255, 0}, green{0, 255, 0};
  struct Case {
    const char* name;
    bool focus_leaves, rect_off;
    Rgb edge, inside_width, past_width;
  };
  const Case cases[] = {
      {"focused", false, false, yellow, yellow, green},
      {"focus moved to nothing", true, false, green, green, green},
      {"_focusrect false", false, true, green, green, green},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActionWriter script;
    setFocus(script.pushString("a").raw(kGetVariable));
    if (c.focus_leaves) setFocus(script.pushUndefined());
    if (c.rect_off) script.pushString("_focusrect").raw(0x96, {5, 0}).raw(kSetVariable);  // push false
    const Picture p = renderWithScript(script);
    EXPECT_EQ(p.colorAt(4, 15), green);
    EXPECT_EQ(p.colorAt(5, 15), c.edge);
    EXPECT_EQ(p.colorAt(15, 7), c.inside_width);
    EXPECT_EQ(p.colorAt(24, 15), c.edge);
    EXPECT_EQ(p.colorAt(15, 8), c.past_width);
    EXPECT_EQ(p.colorAt(15, 25), green);
  }
}

}  // namespace
}  // namespace tarnwick::swf::render
