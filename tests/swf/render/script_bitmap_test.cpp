// Bitmaps made by script on the stage: attachBitmap shows the live pixels,
// draw copies one bitmap into another through a matrix, beginBitmapFill
// repeats a bitmap over a drawn shape.
#include <gtest/gtest.h>

#include <utility>

#include "first_frame.h"
#include "../avm1_bitmap_script.h"
#include "support/swf_writer.h"
#include "swf/player.h"
#include "swf/render/render.h"

namespace tarnwick::swf::render {
namespace {

using namespace bitmap_script;
using swf_writer::MovieWriter;

Arg opaque(double width, double height, double rgb) {
  return make("display", "BitmapData", {num(width), num(height), boolean(false), num(rgb)});
}

TEST(ScriptBitmaps, AttachedBitmapsShowTheirPixelsAsTheyChange) {
  ActionWriter w;
  let(w, "b", opaque(4, 4, 0xFF0000));
  run(w, call("b", "fillRect", {rect(2, 0, 2, 4), num(0x0000FF)}));
  run(w, call("_root", "attachBitmap", {var("b"), num(1)}));
  // A copy one pixel to the right, shown from x = 5 on.
  let(w, "copy", opaque(4, 4, 0xFFFFFF));
  run(w, call("copy", "draw", {var("b"), make("geom", "Matrix", {num(1), num(0), num(0), num(1), num(1), num(0)})}));
  let(w, "d", call("_root", "createEmptyMovieClip", {str("d"), num(2)}));
  setMember(w, var("d"), "_x", num(5));
  run(w, call("d", "attachBitmap", {var("copy"), num(1)}));
  run(w, call("b", "setPixel", {num(0), num(3), num(0x00FF00)}));
  // A square at y = 5 filled with the bitmap, repeated from its origin.
  let(w, "e", call("_root", "createEmptyMovieClip", {str("e"), num(3)}));
  run(w, call("e", "beginBitmapFill", {var("b")}));
  run(w, call("e", "moveTo", {num(0), num(5)}));
  for (const auto& [x, y] : {std::pair{10, 5}, {10, 10}, {0, 10}, {0, 5}}) run(w, call("e", "lineTo", {num(x), num(y)}));
  run(w, call("e", "endFill", {}));

  MovieWriter movie(8, {0, 0, 200, 200});  // 10 x 10 pixels
  movie.doAction(w.bytes());
  movie.showFrame();
  const Picture picture = renderFirstFrame(movie.bytes(), 10, 10, {Quality::High});
  const struct {
    int x, y;
    Rgb expected;
  } cases[] = {
      {0, 0, {255, 0, 0}},   {3, 0, {0, 0, 255}},   {0, 3, {0, 255, 0}},  // the live bitmap
      {5, 0, {255, 255, 255}}, {6, 0, {255, 0, 0}}, {8, 0, {0, 0, 255}},  // the drawn copy
      {6, 3, {255, 0, 0}},                                                 // drawn before the change
      {0, 5, {255, 0, 0}},   {3, 5, {0, 0, 255}},   {4, 9, {255, 0, 0}},  // the fill repeats from the origin
      {0, 7, {0, 255, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(picture.colorAt(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

}  // namespace
}  // namespace tarnwick::swf::render
