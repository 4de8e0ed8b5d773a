// Gradient fills drawn by script: the calls the player ignores leave the
// fill as it was, and an undefined type ends it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "first_frame.h"
#include "../avm1_bitmap_script.h"
#include "support/swf_writer.h"
#include "swf/player.h"
#include "swf/render/render.h"

namespace tarnwick::swf::render {
namespace {

using namespace bitmap_script;
using swf_writer::MovieWriter;

// beginGradientFill(type, colours, alphas, ratios, matrix) of one colour
// from ratio 0 to `last_ratio`, with `extra` arguments after the matrix.
void gradientFill(ActionWriter& w, const Arg& type, double rgb, double last_ratio,
                  std::vector<Arg> extra = {}) {
  std::vector<Arg> args{type, array({num(rgb), num(rgb)}), array({num(100), num(100)}),
                        array({num(0), num(last_ratio)}), make("geom", "Matrix", {})};
  args.insert(args.end(), extra.begin(), extra.end());
  run(w, call("c", "beginGradientFill", args));
}

void square(ActionWriter& w, int left) {
  run(w, call("c", "moveTo", {num(left), num(0)}));
  for (const auto& [x, y] : {std::pair{left + 10, 0}, {left + 10, 10}, {left, 10}, {left, 0}}) {
    run(w, call("c", "lineTo", {num(x), num(y)}));
  }
}

TEST(ScriptGradients, IgnoredCallsKeepTheFill) {
  ActionWriter w;
  let(w, "c", call("_root", "createEmptyMovieClip", {str("c"), num(1)}));
  gradientFill(w, str("linear"), 0xFF0000, 255);
  // Ignored: four arguments, an unknown type, a ratio of 256, nine arguments.
  run(w, call("c", "beginGradientFill",
              {str("linear"), array({num(0x0000FF)}), array({num(100)}), array({num(0)})}));
  gradientFill(w, str("conic"), 0x0000FF, 255);
  gradientFill(w, str("linear"), 0x0000FF, 256);
  gradientFill(w, str("linear"), 0x0000FF, 255, {str("pad"), str("RGB"), num(0), num(0)});
  square(w, 0);
  // An undefined type ends the fill.
  gradientFill(
      w, [](ActionWriter& a) { a.raw(0x96, {3}); }, 0x0000FF, 255);
  square(w, 10);
  run(w, call("c", "endFill", {}));

  MovieWriter movie(8, {0, 0, 400, 200});  // 20 x 10 pixels
  movie.doAction(w.bytes());
  movie.showFrame();
  const Picture picture = renderFirstFrame(movie.bytes(), 20, 10, {Quality::High});
  EXPECT_EQ(picture.colorAt(5, 5), (Rgb{255, 0, 0}));
  EXPECT_EQ(picture.colorAt(15, 5), (Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace tarnwick::swf::render
