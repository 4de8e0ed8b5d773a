// BitmapData and flash.filters on fixture scripts: sizes, premultiplied
// pixels, seeded operations, bounds, and filter properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avm1_bitmap_script.h"
#include "support/swf_writer.h"
#include "swf/player.h"
#include "swf/traced_movie.h"

namespace tarnwick::swf {
namespace {

using namespace bitmap_script;
using swf_writer::MovieWriter;

std::vector<std::string> traced(const ActionWriter& script, int version = 8) { return tracedScript(script.bytes(), version); }

Arg bitmap(double width, double height, bool transparent = true, double fill = 0xFFFFFFFF) {
  return make("display", "BitmapData", {num(width), num(height), boolean(transparent), num(fill)});
}

TEST(BitmapData, SizesBeyondTheVersionsLimitsMakeNoBitmap) {
  const struct {
    int version;
    double width, height;
    const char* expected;
  } cases[] = {
      {8, 2880, 2880, "2880"},     {8, 2881, 1, "undefined"},  {9, 1, 2881, "undefined"},
      {10, 8191, 1, "8191"},       {10, 8192, 1, "undefined"}, {10, 4096, 4097, "undefined"},
      {10, 4096, 4095, "4096"},    {8, 0, 5, "undefined"},     {8, -3, 5, "undefined"},
  };
  for (const auto& c : cases) {
    ActionWriter w;
    let(w, "b", bitmap(c.width, c.height));
    trace(w, member("b", "width"));
    EXPECT_EQ(traced(w, c.version), std::vector<std::string>{c.expected}) << c.version << ": " << c.width << " x " << c.height;
  }
}

// A movie holds at most 64 million pixels of bitmaps at once; dispose()
// gives them back.
TEST(BitmapData, AMovieHasABudgetOfPixels) {
  ActionWriter w;
  for (const char* name : {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"}) let(w, name, bitmap(2880, 2880));
  trace(w, member("b7", "width"));
  trace(w, member("b8", "width"));
  run(w, call("b0", "dispose", {}));
  let(w, "b8", bitmap(2880, 2880));
  trace(w, member("b8", "width"));
  trace(w, call("b8", "clone", {}));
  EXPECT_EQ(traced(w), (std::vector<std::string>{"2880", "undefined", "2880", "undefined"}));
}

// Pixels are kept premultiplied: a colour under a low alpha loses precision,
// an opaque bitmap keeps its alpha, and a disposed bitmap answers -1.
TEST(BitmapData, PixelsAreKeptPremultiplied) {
  ActionWriter w;
  let(w, "t", bitmap(2, 2, true));
  run(w, call("t", "setPixel32", {num(0), num(0), num(0x80FFFFFF)}));
  trace(w, call("t", "getPixel32", {num(0), num(0)}));
  run(w, call("t", "setPixel", {num(0), num(0), num(0x123456)}));
  trace(w, call("t", "getPixel32", {num(0), num(0)}));
  run(w, call("t", "setPixel32", {num(1), num(0), num(0x03FF8040)}));
  trace(w, call("t", "getPixel32", {num(1), num(0)}));
  let(w, "o", bitmap(2, 2, false));
  run(w, call("o", "setPixel32", {num(0), num(0), num(0x00FF0000)}));
  trace(w, call("o", "getPixel32", {num(0), num(0)}));
  trace(w, call("o", "getPixel", {num(5), num(0)}));
  run(w, call("o", "dispose", {}));
  trace(w, call("o", "getPixel", {num(0), num(0)}));
  trace(w, member("o", "width"));
  EXPECT_EQ(traced(w), (std::vector<std::string>{
                           std::to_string(static_cast<std::int32_t>(0x80FFFFFFu)),  // 128 keeps white exact
                           std::to_string(static_cast<std::int32_t>(0x80123456u)),  // setPixel keeps the alpha
                           std::to_string(static_cast<std::int32_t>(0x03FFAA55u)),  // three levels of alpha
                           std::to_string(static_cast<std::int32_t>(0xFFFF0000u)),
                           "0", "-1", "-1"}));
}

// noise() follows the player's generator: seed 1 gives 0xA7, 0xF1, 0xD9 for
// red, green and blue of the first pixel; seeds below 1 count up from 1.
TEST(BitmapData, NoiseFollowsTheSeed) {
  ActionWriter w;
  for (double seed : {1.0, 0.0, -1.0, 2.0}) {
    let(w, "b", bitmap(1, 1, false));
    run(w, call("b", "noise", {num(seed)}));
    trace(w, call("b", "getPixel", {num(0), num(0)}));
  }
  let(w, "b", bitmap(2, 1, false));
  run(w, call("b", "noise", {num(1), num(10), num(11), num(1), boolean(true)}));
  trace(w, call("b", "getPixel", {num(1), num(0)}));
  EXPECT_EQ(traced(w), (std::vector<std::string>{"11006425", "11006425", "5169843", "5169843", "723723"}));
}

// perlinNoise gives the player's pixels: values read from its pictures of
// fractal and turbulent noise, stitched tiles, gray noise and several
// octaves on 100 x 100 bitmaps.
TEST(BitmapData, PerlinNoiseGivesThePlayersPixels) {
  const struct {
    double base_x, base_y, octaves, seed;
    bool stitch, fractal, gray;
    int x, y;
    std::uint32_t rgb;
  } cases[] = {
      {100, 100, 1, 42, false, true, false, 50, 50, 0xA25A93}, {100, 100, 1, 42, false, true, false, 99, 99, 0x7F7E81},
      {310, 70, 2, 20, false, false, false, 30, 40, 0x767231},  {310, 70, 2, 20, false, false, false, 90, 80, 0x301739},
      {130, 70, 2, 20, true, true, false, 30, 20, 0x384A9B},    {130, 70, 2, 20, true, true, false, 99, 69, 0xA7B172},
      {100, 100, 2, 242, false, true, true, 50, 50, 0x6D6D6D},  {100, 100, 2, 242, false, true, false, 50, 50, 0x6D94A0},
  };
  for (const auto& c : cases) {
    ActionWriter w;
    let(w, "b", bitmap(100, 100, false));
    run(w, call("b", "perlinNoise", {num(c.base_x), num(c.base_y), num(c.octaves), num(c.seed), boolean(c.stitch),
                                     boolean(c.fractal), num(7), boolean(c.gray)}));
    trace(w, call("b", "getPixel", {num(c.x), num(c.y)}));
    EXPECT_EQ(traced(w), std::vector<std::string>{std::to_string(c.rgb)}) << c.seed << " at " << c.x << ", " << c.y;
  }
}

// Round after round, pixelDissolve continues from the seed it returned and
// never visits a pixel twice until every pixel is done.
TEST(BitmapData, PixelDissolveCoversEveryPixelOnce) {
  ActionWriter w;
  let(w, "b", bitmap(5, 3, false, 0xFF000000));
  let(w, "s", num(0));
  for (int round = 0; round < 4; ++round) {
    let(w, "s", call("b", "pixelDissolve", {var("b"), member("b", "rectangle"), point(0, 0), var("s"), num(3), num(0xFFFF0000)}));
    trace(w, call("b", "threshold", {var("b"), member("b", "rectangle"), point(0, 0), str("=="), num(0xFFFF0000),
                                     num(0xFFFF0000)}));
  }
  let(w, "s", call("b", "pixelDissolve", {var("b"), member("b", "rectangle"), point(0, 0), var("s"), num(100), num(0xFFFF0000)}));
  trace(w, call("b", "threshold", {var("b"), member("b", "rectangle"), point(0, 0), str("=="), num(0xFFFF0000),
                                   num(0xFFFF0000)}));
  EXPECT_EQ(traced(w), (std::vector<std::string>{"4", "7", "10", "13", "15"}));
}

// loadBitmap makes a BitmapData of an exported bitmap, found by its name in
// any case; other names and exported non-bitmaps give undefined.
TEST(BitmapData, LoadBitmapCopiesAnExportedBitmap) {
  MovieWriter movie(8);
  movie.defineBitsLossless2(1, 2, {0xFF112233, 0x80FFFFFF, 0xFF000000, 0xFF0000FF});
  movie.defineRectangle(2, {0, 0, 20, 20}, {0, 0, 0, 255});
  std::vector<std::uint8_t> exports{2, 0, 1, 0};
  for (char ch : std::string("Picture")) exports.push_back(static_cast<std::uint8_t>(ch));
  exports.insert(exports.end(), {0, 2, 0, 'r', 0});
  movie.tag(56, exports);
  ActionWriter w;
  let(w, "BD", [](ActionWriter& a) {
    member("flash", "display")(a);
    a.pushString("BitmapData").raw(kGetMember);
  });
  let(w, "b", call("BD", "loadBitmap", {str("picture")}));
  trace(w, member("b", "width"));
  trace(w, member("b", "height"));
  trace(w, member("b", "transparent"));
  trace(w, call("b", "getPixel32", {num(0), num(0)}));
  trace(w, call("b", "getPixel32", {num(1), num(0)}));
  trace(w, call("BD", "loadBitmap", {str("r")}));
  trace(w, call("BD", "loadBitmap", {str("missing")}));
  movie.doAction(w.bytes());
  movie.showFrame();
  EXPECT_EQ(tracedLines(movie), (std::vector<std::string>{"2", "2", "true",
                                                           std::to_string(static_cast<std::int32_t>(0xFF112233u)),
                                                           std::to_string(static_cast<std::int32_t>(0x80FFFFFFu)),
                                                           "undefined", "undefined"}));
}

// copyPixels through a transparent alpha bitmap copies only the pixels it
// covers; an opaque alpha bitmap is as good as none.
TEST(BitmapData, CopyPixelsCopiesWhereTheAlphaBitmapReaches) {
  ActionWriter w;
  let(w, "src", bitmap(4, 1, true, 0xFF00FF00));
  let(w, "half", bitmap(2, 1, true, 0xFF000000));
  let(w, "opaque", bitmap(1, 1, false, 0));
  for (const char* alpha : {"half", "opaque"}) {
    let(w, "dst", bitmap(4, 1, true, 0xFFFF0000));
    run(w, call("dst", "copyPixels", {var("src"), member("src", "rectangle"), point(0, 0), var(alpha), point(0, 0)}));
    trace(w, call("dst", "getPixel", {num(1), num(0)}));
    trace(w, call("dst", "getPixel", {num(3), num(0)}));
  }
  EXPECT_EQ(traced(w), (std::vector<std::string>{"65280", "16711680", "65280", "65280"}));
}

// Through a transparent alpha bitmap the source keeps its straight colour
// and takes alpha (alpha bitmap's * source's) >> 8; an opaque source takes the
// alpha bitmap's as it is.
TEST(BitmapData, CopyPixelsMultipliesTheAlphaBitmapInto256ths) {
  ActionWriter w;
  let(w, "mask", bitmap(1, 1, true, 0xEE000000));
  for (const bool transparent : {true, false}) {
    let(w, "src", bitmap(1, 1, transparent, 0xAA2288DD));
    let(w, "dst", bitmap(1, 1, true, 0));
    run(w, call("dst", "copyPixels", {var("src"), member("src", "rectangle"), point(0, 0), var("mask"), point(0, 0)}));
    trace(w, call("dst", "getPixel32", {num(0), num(0)}));
  }
  EXPECT_EQ(traced(w), (std::vector<std::string>{std::to_string(static_cast<std::int32_t>(0x9E2489DDu)),
                                                 std::to_string(static_cast<std::int32_t>(0xEE2288DDu))}));
}

// Rectangles and offsets far outside the bitmap touch only what lies inside.
TEST(BitmapData, OperationsStayInsideTheBitmap) {
  ActionWriter w;
  let(w, "b", bitmap(4, 4, true, 0xFF0000FF));
  run(w, call("b", "fillRect", {rect(-5e8, 2, 1e9, 1e9), num(0xFF00FF00)}));
  run(w, call("b", "copyPixels", {var("b"), rect(-1, -1, 3, 3), point(2, 2)}));
  run(w, call("b", "scroll", {num(1e9), num(-1e9)}));
  run(w, call("b", "floodFill", {num(-1), num(9), num(0)}));
  run(w, call("b", "copyChannel", {var("b"), rect(1e9, 0, 1e9, 1), point(-1e9, 0), num(1), num(8)}));
  run(w, call("b", "pixelDissolve", {var("b"), rect(3, 3, 1e9, 1e9), point(-1e9, 1e9), num(7), num(1e9)}));
  trace(w, call("b", "getPixel", {num(3), num(1)}));
  trace(w, call("b", "getPixel", {num(0), num(3)}));
  // copyPixels puts source (-1, -1) at (2, 2): only (0, 0) lands, at (3, 3).
  trace(w, call("b", "getPixel", {num(2), num(2)}));
  trace(w, call("b", "getPixel", {num(3), num(3)}));
  trace(w, call("b", "getColorBoundsRect", {num(0xFFFFFFFF), num(0xFF00FF00)}));
  EXPECT_EQ(traced(w), (std::vector<std::string>{"255", "65280", "65280", "255", "(x=0, y=2, w=4, h=2)"}));
}

TEST(Filters, PropertiesKeepThePlayersRanges) {
  ActionWriter w;
  let(w, "blur", make("filters", "BlurFilter", {num(300), num(-5), num(20)}));
  trace(w, member("blur", "blurX"));
  trace(w, member("blur", "blurY"));
  trace(w, member("blur", "quality"));
  let(w, "glow", make("filters", "GlowFilter", {num(0x1FF8000), num(2)}));
  trace(w, member("glow", "color"));
  trace(w, member("glow", "alpha"));
  trace(w, member("glow", "blurX"));
  let(w, "bevel", make("filters", "BevelFilter", {}));
  setMember(w, var("bevel"), "type", str("sideways"));
  trace(w, member("bevel", "type"));
  setMember(w, var("bevel"), "type", str("full"));
  trace(w, member("bevel", "type"));
  let(w, "matrix", make("filters", "ColorMatrixFilter", {array({num(2), num(3)})}));
  trace(w, member("matrix", "matrix"));
  let(w, "copy", call("glow", "clone", {}));
  setMember(w, var("copy"), "blurX", num(1));
  trace(w, member("glow", "blurX"));
  EXPECT_EQ(traced(w), (std::vector<std::string>{"255", "0", "15", "16744448", "1", "6", "inner", "full",
                                                 "2,3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "6"}));
}

// A clip's filters come back as copies: changing one changes nothing until
// the list is assigned again.
TEST(Filters, ClipFiltersAreCopies) {
  ActionWriter w;
  let(w, "c", call("_root", "createEmptyMovieClip", {str("c"), num(1)}));
  setMember(w, var("c"), "filters", array({make("filters", "BlurFilter", {num(10), num(12), num(2)}), num(5)}));
  let(w, "list", member("c", "filters"));
  trace(w, member("list", "length"));
  setMember(w, [](ActionWriter& a) { member("list", "0")(a); }, "blurX", num(1));
  let(w, "again", member("c", "filters"));
  trace(w, [](ActionWriter& a) {
    member("again", "0")(a);
    a.pushString("blurX").raw(kGetMember);
  });
  setMember(w, var("c"), "filters", var("list"));
  let(w, "again", member("c", "filters"));
  trace(w, [](ActionWriter& a) {
    member("again", "0")(a);
    a.pushString("blurX").raw(kGetMember);
  });
  EXPECT_EQ(traced(w), (std::vector<std::string>{"1", "10", "1"}));
}

}  // namespace
}  // namespace tarnwick::swf
