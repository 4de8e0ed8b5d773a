#include "swf/render/render.h"

#include <gtest/gtest.h>

#include <string>

#include "support/action_writer.h"
#include "support/swf_writer.h"

namespace tarnwick::swf::render {
namespace {

using swf_writer::ActionWriter;
using swf_writer::MovieWriter;
using swf_writer::Placement;
using swf_writer::TimelineWriter;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

void load(Player& player, const MovieWriter& writer) {
  player.LoadBytes(writer.bytes(), "test.swf");
  ASSERT_EQ(player.ReadyState(), Player::kReadyStateComplete) << player.LoadError();
}

// The movie's first frame at width x height.
Picture renderMovie(const MovieWriter& writer, int width, int height, const RenderOptions& options = {}) {
  Player player;
  load(player, writer);
  Picture picture;
  render(player, picture, width, height, options);
  return picture;
}

Rgb pixel(const Picture& p, int x, int y) { return p.colorAt(x, y); }

Rgb rgb(const Rgba& c) { return {c.r, c.g, c.b}; }

// A 10 x 10 pixel stage.
MovieWriter smallStage() { return MovieWriter(10, {0, 0, 200, 200}); }

TEST(Render, StageIsFittedCentredWithBlackStrips) {
  MovieWriter w(10, {0, 0, 11000, 8000});  // 550 x 400
  w.background(kBlue);
  w.showFrame();
  const Picture picture = renderMovie(w, 200, 100);  // the stage becomes 137.5 x 100, from x = 31.25
  ASSERT_EQ(picture.width(), 200);
  ASSERT_EQ(picture.height(), 100);
  EXPECT_EQ(picture.bitsPerPixel(), 24);
  EXPECT_EQ(pixel(picture, 5, 50), (Rgb{0, 0, 0}));
  EXPECT_EQ(pixel(picture, 30, 50), (Rgb{0, 0, 0}));
  EXPECT_EQ(pixel(picture, 32, 0), rgb(kBlue));
  EXPECT_EQ(pixel(picture, 100, 99), rgb(kBlue));
  EXPECT_EQ(pixel(picture, 167, 50), rgb(kBlue));
  EXPECT_EQ(pixel(picture, 169, 50), (Rgb{0, 0, 0}));
}

TEST(Render, StageWithoutBackgroundIsWhiteAndContentIsClippedToIt) {
  MovieWriter w = smallStage();
  w.defineRectangle(1, {-2000, 100, 2000, 200}, kRed);  // wider than the stage
  w.place(1, 1);
  w.showFrame();
  const Picture picture = renderMovie(w, 20, 10);  // stage at x = 5..15
  EXPECT_EQ(pixel(picture, 8, 2), (Rgb{255, 255, 255}));
  EXPECT_EQ(pixel(picture, 8, 7), rgb(kRed));
  EXPECT_EQ(pixel(picture, 2, 7), (Rgb{0, 0, 0}));
  EXPECT_EQ(pixel(picture, 17, 7), (Rgb{0, 0, 0}));
}

// Low quality covers a pixel when its centre is inside; high quality
// covers the share of 4 x 4 samples a pixel (at 1/8, 3/8, 5/8, 7/8) inside.
TEST(Render, QualityDecidesHowEdgePixelsAreCovered) {
  MovieWriter w = smallStage();
  w.defineRectangle(1, {28, 28, 128, 128}, {0, 0, 0, 255});  // 1.4 .. 6.4 px
  w.place(1, 1);
  w.showFrame();
  Player player;
  load(player, w);
  Picture low, high;
  render(player, low, 10, 10, {Quality::Low});
  render(player, high, 10, 10, {Quality::High});
  for (int i = 0; i < 10; ++i) {
    const bool inside = i >= 1 && i <= 5;
    EXPECT_EQ(pixel(low, i, 3).r, inside ? 0 : 255) << "column " << i;
    EXPECT_EQ(pixel(low, 3, i).r, inside ? 0 : 255) << "row " << i;
  }
  // Edges at 1.4 and 6.4 px cover 60 % and 40 % of pixels 1 and 6, but
  // half of their samples either way; the corner pixel has a quarter.
  EXPECT_NEAR(pixel(high, 1, 3).r, 127, 1);
  EXPECT_NEAR(pixel(high, 6, 3).r, 127, 1);
  EXPECT_NEAR(pixel(high, 3, 1).r, 127, 1);
  EXPECT_NEAR(pixel(high, 3, 6).r, 127, 1);
  EXPECT_NEAR(pixel(high, 1, 1).r, 191, 1);
  EXPECT_EQ(pixel(high, 3, 3).r, 0);
}

// Flash smooths the bitmap fills that ask for it at every stage quality.
TEST(Render, SmoothedBitmapFillsAreSmoothedAtEveryQuality) {
  for (const bool smoothed : {true, false}) {
    MovieWriter w = smallStage();
    w.defineBitsLossless2(1, 2, {0xFF000000, 0xFFFFFFFF});  // black | white
    w.defineBitmapRectangle(2, {0, 0, 200, 200}, 1, Matrix{100, 0, 0, 100, 0, 0}, smoothed);
    w.place(1, 2);
    w.showFrame();
    Player player;
    load(player, w);
    for (const Quality quality : {Quality::Low, Quality::High}) {
      Picture picture;
      render(player, picture, 10, 10, {quality});
      const int left = pixel(picture, 4, 5).r, right = pixel(picture, 5, 5).r;
      if (smoothed) {
        EXPECT_GT(left, 20) << "quality " << int(quality);
        EXPECT_LT(right, 235) << "quality " << int(quality);
      } else {
        EXPECT_EQ(left, 0) << "quality " << int(quality);
        EXPECT_EQ(right, 255) << "quality " << int(quality);
      }
    }
  }
}

TEST(Render, MatricesAndColourTransformsComposeThroughSprites) {
  MovieWriter w = smallStage();
  w.defineRectangle(1, {0, 0, 40, 40}, {200, 100, 0, 255});
  TimelineWriter inner;
  Placement shape;
  shape.character_id = 1;
  shape.matrix = Matrix{1, 0, 0, 1, 40, 0};
  shape.color_transform = ColorTransform{0.5, 1, 1, 1, 0, 0, 50, 0};  // r / 2, b + 50
  inner.place(1, shape);
  inner.showFrame();
  w.defineSprite(2, inner);
  Placement sprite;
  sprite.character_id = 2;
  sprite.matrix = Matrix{2, 0, 0, 2, 20, 20};
  sprite.color_transform = ColorTransform{1, 0.5, 1, 1, 10, 0, 0, 0};  // g / 2, r + 10
  w.place(1, sprite);
  w.showFrame();
  const Picture picture = renderMovie(w, 10, 10, {Quality::Low});
  // The square lands at (20 + 2 * 40, 20) twips, 80 twips wide: 5..9 x 1..5 px.
  EXPECT_EQ(pixel(picture, 4, 3), (Rgb{255, 255, 255}));
  EXPECT_EQ(pixel(picture, 6, 3), (Rgb{110, 50, 50}));
  EXPECT_EQ(pixel(picture, 6, 7), (Rgb{255, 255, 255}));
}

// _root._x = 5 and new Color(_root).setRGB(0x00FF00) move and tint the whole
// main timeline; _root._visible = false hides it.
TEST(Render, ScriptsPlaceAndTintTheMainTimeline) {
  constexpr std::uint8_t kGetVariable = 0x1C, kSetVariable = 0x1D, kSetMember = 0x4F, kNew = 0x40,
                         kCallMethod = 0x52, kPop = 0x17;
  auto movie = [](const ActionWriter& script) {
    MovieWriter w = smallStage();
    w.background({255, 255, 255, 255});
    w.defineRectangle(1, {0, 0, 100, 200}, kRed);
    Placement shape;
    shape.character_id = 1;
    w.place(1, shape);
    w.doAction(script.bytes());
    w.showFrame();
    return renderMovie(w, 10, 10, {Quality::Low});
  };
  ActionWriter placed;
  placed.pushString("_root").raw(kGetVariable).pushString("_x").pushInteger(5).raw(kSetMember);
  placed.pushString("c").pushString("_root").raw(kGetVariable).pushInteger(1).pushString("Color").raw(kNew);
  placed.raw(kSetVariable);
  placed.pushInteger(0x00FF00).pushInteger(1).pushString("c").raw(kGetVariable).pushString("setRGB");
  placed.raw(kCallMethod).raw(kPop);
  const Picture moved = movie(placed);
  EXPECT_EQ(pixel(moved, 2, 5), (Rgb{255, 255, 255}));
  EXPECT_EQ(pixel(moved, 7, 5), (Rgb{0, 255, 0}));
  ActionWriter hidden;
  hidden.pushString("_root").raw(kGetVariable).pushString("_visible").raw(0x96, {5, 0}).raw(kSetMember);
  EXPECT_EQ(pixel(movie(hidden), 2, 5), (Rgb{255, 255, 255}));
}

TEST(Render, ClipDepthMasksTheDepthsItCovers) {
  MovieWriter w = smallStage();
  w.defineRectangle(1, {0, 0, 100, 200}, kRed);   // the mask: left half
  w.defineRectangle(2, {0, 0, 200, 100}, kBlue);  // top half, masked
  w.defineRectangle(3, {0, 100, 200, 200}, kRed);  // bottom half, above the mask's range
  Placement mask;
  mask.character_id = 1;
  mask.clip_depth = 2;
  w.place(1, mask);
  w.place(2, 2);
  w.place(3, 3);
  w.showFrame();
  const Picture picture = renderMovie(w, 10, 10, {Quality::Low});
  EXPECT_EQ(pixel(picture, 2, 2), rgb(kBlue));                  // inside the mask
  EXPECT_EQ(pixel(picture, 7, 2), (Rgb{255, 255, 255}));        // masked away
  EXPECT_EQ(pixel(picture, 7, 7), rgb(kRed));                   // not masked
}

// Lines draw as lines, but a mask is made of its fills alone.
TEST(Render, MasksHideWithTheirFillsNotTheirLines) {
  MovieWriter w = smallStage();
  w.defineOutlinedRectangle(1, {40, 40, 160, 160}, 40, kRed);  // a thick frame, no fill
  w.defineRectangle(2, {0, 0, 200, 200}, kBlue);
  w.place(1, 1);
  Placement mask;
  mask.character_id = 1;
  mask.clip_depth = 3;
  w.place(2, mask);
  w.place(3, 2);
  w.showFrame();
  for (const Quality quality : {Quality::Low, Quality::High}) {
    const Picture picture = renderMovie(w, 10, 10, {quality});
    EXPECT_EQ(pixel(picture, 2, 5), rgb(kRed));                // the frame, unmasked
    EXPECT_EQ(pixel(picture, 5, 5), (Rgb{255, 255, 255}));      // inside the frame
    EXPECT_EQ(pixel(picture, 0, 0), (Rgb{255, 255, 255}));      // outside it
  }
}

TEST(Render, NestedMasksIntersect) {
  MovieWriter w = smallStage();
  w.defineRectangle(1, {0, 0, 100, 200}, kRed);   // left half
  w.defineRectangle(2, {0, 0, 200, 100}, kRed);   // top half
  w.defineRectangle(3, {0, 0, 200, 200}, kBlue);  // everything
  Placement outer, inner;
  outer.character_id = 1;
  outer.clip_depth = 3;
  inner.character_id = 2;
  inner.clip_depth = 3;
  w.place(1, outer);
  w.place(2, inner);
  w.place(3, 3);
  w.showFrame();
  const Picture picture = renderMovie(w, 10, 10, {Quality::Low});
  EXPECT_EQ(pixel(picture, 2, 2), rgb(kBlue));
  EXPECT_EQ(pixel(picture, 7, 2), (Rgb{255, 255, 255}));
  EXPECT_EQ(pixel(picture, 2, 7), (Rgb{255, 255, 255}));
}

// A sprite used as a mask masks with everything it holds, its own masks too.
TEST(Render, MasksInsideAMaskAddToIt) {
  MovieWriter w = smallStage();
  w.defineRectangle(1, {0, 0, 100, 100}, kRed);      // top left
  w.defineRectangle(2, {100, 100, 200, 200}, kRed);  // bottom right
  w.defineRectangle(3, {0, 0, 200, 200}, kBlue);
  TimelineWriter mask_sprite;
  Placement inner_mask;
  inner_mask.character_id = 1;
  inner_mask.clip_depth = 2;
  mask_sprite.place(1, inner_mask);
  mask_sprite.place(2, 2);
  mask_sprite.showFrame();
  w.defineSprite(4, mask_sprite);
  Placement mask;
  mask.character_id = 4;
  mask.clip_depth = 2;
  w.place(1, mask);
  w.place(2, 3);
  w.showFrame();
  const Picture picture = renderMovie(w, 10, 10, {Quality::Low});
  EXPECT_EQ(pixel(picture, 2, 2), rgb(kBlue));
  EXPECT_EQ(pixel(picture, 7, 7), rgb(kBlue));
  EXPECT_EQ(pixel(picture, 7, 2), (Rgb{255, 255, 255}));
  EXPECT_EQ(pixel(picture, 2, 7), (Rgb{255, 255, 255}));
}

TEST(Render, InvisibleObjectsAndButtonsWithoutUpStateDrawNothing) {
  MovieWriter w = smallStage();
  w.defineRectangle(1, {0, 0, 100, 100}, kRed);
  w.defineButton(2, 1, 0x01);  // up
  w.defineButton(3, 1, 0x02);  // over only
  Placement hidden;
  hidden.character_id = 1;
  hidden.matrix = Matrix{1, 0, 0, 1, 100, 0};
  hidden.visible = false;
  w.place(1, hidden);
  w.place(2, 2);
  Placement over;
  over.character_id = 3;
  over.matrix = Matrix{1, 0, 0, 1, 0, 100};
  w.place(3, over);
  w.showFrame();
  const Picture picture = renderMovie(w, 10, 10, {Quality::Low});
  EXPECT_EQ(pixel(picture, 2, 2), rgb(kRed));                // button, up state
  EXPECT_EQ(pixel(picture, 7, 2), (Rgb{255, 255, 255}));     // invisible
  EXPECT_EQ(pixel(picture, 2, 7), (Rgb{255, 255, 255}));     // button without up state
}

TEST(Render, BlendModesCombineWithWhatIsBelow) {
  struct Case {
    std::uint8_t mode;
    Rgb expected;
  };
  // Orange (200, 100, 50) below, grey (100, 100, 100) above.
  const Case cases[] = {
      {3, {78, 39, 20}},      // multiply
      {4, {222, 161, 130}},   // screen
      {5, {200, 100, 100}},   // lighten
      {6, {100, 100, 50}},    // darken
      {7, {100, 0, 50}},      // difference
      {8, {255, 200, 150}},   // add
      {9, {100, 0, 0}},       // subtract
      {10, {55, 155, 205}},   // invert
  };
  for (const Case& c : cases) {
    MovieWriter w = smallStage();
    w.defineRectangle(1, {0, 0, 200, 200}, {200, 100, 50, 255});
    w.defineRectangle(2, {0, 0, 200, 200}, {100, 100, 100, 255});
    w.place(1, 1);
    Placement top;
    top.character_id = 2;
    top.blend_mode = c.mode;
    w.place(2, top);
    w.showFrame();
    const Picture picture = renderMovie(w, 10, 10, {Quality::Low});
    const Rgb got = pixel(picture, 5, 5);
    EXPECT_NEAR(got.r, c.expected.r, 2) << "mode " << int{c.mode};
    EXPECT_NEAR(got.g, c.expected.g, 2) << "mode " << int{c.mode};
    EXPECT_NEAR(got.b, c.expected.b, 2) << "mode " << int{c.mode};
  }
}

// Invert turns the colour below to its opposite where the object lies,
// weighted by the object's alpha; the object's own colour plays no part.
TEST(Render, InvertWeighsTheInvertedBackgroundByTheObjectsAlpha) {
  struct Case {
    std::uint8_t alpha;
    Rgb expected;
  };
  // Orange (200, 100, 50) below; the inverted orange is (55, 155, 205).
  for (const Case& c : {Case{255, {55, 155, 205}}, Case{128, {127, 128, 128}}, Case{0, {200, 100, 50}}}) {
    MovieWriter w = smallStage();
    w.defineRectangle(1, {0, 0, 200, 200}, {200, 100, 50, 255});
    w.defineRectangle(2, {0, 0, 200, 200}, {10, 240, 90, c.alpha});
    w.place(1, 1);
    Placement top;
    top.character_id = 2;
    top.blend_mode = 10;
    w.place(2, top);
    w.showFrame();
    const Rgb got = pixel(renderMovie(w, 10, 10, {Quality::Low}), 5, 5);
    EXPECT_NEAR(got.r, c.expected.r, 1) << "alpha " << int{c.alpha};
    EXPECT_NEAR(got.g, c.expected.g, 1) << "alpha " << int{c.alpha};
    EXPECT_NEAR(got.b, c.expected.b, 1) << "alpha " << int{c.alpha};
  }
}

// A layer sprite holds red over the whole stage and a cutter sprite: half
// transparent green at x 0..5 px, fully transparent green at 5..7.5 px; blue
// lies below the layer sprite.
TEST(Render, AlphaAndEraseCutTheLayerOfTheirParentOnly) {
  struct Case {
    std::uint8_t mode;
    std::uint8_t parent_mode;
    Rgb half;         // under the half-transparent part
    Rgb transparent;  // under the transparent part
  };
  const Case cases[] = {
      {11, 2, {128, 0, 127}, rgb(kBlue)},  // alpha: the layer keeps the cutter's alpha
      {12, 2, {127, 0, 128}, rgb(kRed)},   // erase: the layer loses it
      {11, 1, rgb(kRed), rgb(kRed)},       // without a layer there is nothing to cut
      {12, 1, rgb(kRed), rgb(kRed)},
  };
  for (const Case& c : cases) {
    MovieWriter w = smallStage();
    w.defineRectangle(1, {0, 0, 200, 200}, kBlue);
    w.defineRectangle(2, {0, 0, 200, 200}, kRed);
    w.defineRectangle(3, {0, 0, 100, 200}, {0, 255, 0, 128});
    w.defineRectangle(4, {100, 0, 150, 200}, {0, 255, 0, 0});
    TimelineWriter cutter;
    cutter.place(1, 3);
    cutter.place(2, 4);
    cutter.showFrame();
    w.defineSprite(5, cutter);
    TimelineWriter layer;
    layer.place(1, 2);
    Placement cut;
    cut.character_id = 5;
    cut.blend_mode = c.mode;
    layer.place(2, cut);
    layer.showFrame();
    w.defineSprite(6, layer);
    w.place(1, 1);
    Placement parent;
    parent.character_id = 6;
    parent.blend_mode = c.parent_mode;
    w.place(2, parent);
    w.showFrame();
    const Picture picture = renderMovie(w, 10, 10, {Quality::Low});
    const std::string name = "mode " + std::to_string(c.mode) + " in " + std::to_string(c.parent_mode);
    const Rgb half = pixel(picture, 2, 5);
    EXPECT_NEAR(half.r, c.half.r, 2) << name;
    EXPECT_NEAR(half.b, c.half.b, 2) << name;
    EXPECT_EQ(half.g, 0) << name;
    EXPECT_EQ(pixel(picture, 6, 5), c.transparent) << name;
    // Beyond the cutter's bounds the layer is untouched.
    EXPECT_EQ(pixel(picture, 8, 5), rgb(kRed)) << name;
  }
}

// A half-transparent sprite with two red squares that overlap in the middle:
// a layer takes the alpha as one picture, a normal sprite gives it to each
// square, so that the overlap shows twice as strong.
TEST(Render, ALayerTakesItsAlphaAsOnePicture) {
  struct Case {
    std::uint8_t mode;
    Rgb overlap;
  };
  const Case cases[] = {{2, {255, 128, 128}}, {1, {255, 64, 64}}};
  for (const Case& c : cases) {
    MovieWriter w = smallStage();
    w.defineRectangle(1, {0, 0, 140, 200}, kRed);
    w.defineRectangle(2, {60, 0, 200, 200}, kRed);
    TimelineWriter squares;
    squares.place(1, 1);
    squares.place(2, 2);
    squares.showFrame();
    w.defineSprite(3, squares);
    Placement sprite;
    sprite.character_id = 3;
    sprite.blend_mode = c.mode;
    sprite.color_transform = ColorTransform{1, 1, 1, 0.5, 0, 0, 0, 0};
    w.place(1, sprite);
    w.showFrame();
    const Picture picture = renderMovie(w, 10, 10, {Quality::Low});
    const Rgb single = pixel(picture, 1, 5), overlap = pixel(picture, 5, 5);
    EXPECT_EQ(single.r, 255) << "mode " << int{c.mode};
    EXPECT_NEAR(single.g, 128, 2) << "mode " << int{c.mode};
    EXPECT_NEAR(overlap.g, c.overlap.g, 2) << "mode " << int{c.mode};
    EXPECT_NEAR(overlap.b, c.overlap.b, 2) << "mode " << int{c.mode};
  }
}

// A cached bitmap lands on whole pixels: a sprite placed at 2.5 px with a
// square from its origin starts at pixel 3 when cached; uncached, the pixel
// whose centre lies on the edge (2) is inside.
TEST(Render, ACachedSpriteMovesToTheNearestPixel) {
  for (const bool cached : {true, false}) {
    MovieWriter w = smallStage();
    w.defineRectangle(1, {0, 0, 60, 60}, kRed);
    TimelineWriter square;
    square.place(1, 1);
    square.showFrame();
    w.defineSprite(2, square);
    Placement sprite;
    sprite.character_id = 2;
    sprite.matrix = Matrix{1, 0, 0, 1, 50, 50};
    sprite.cache_as_bitmap = cached;
    w.place(1, sprite);
    w.showFrame();
    const Picture picture = renderMovie(w, 10, 10, {Quality::Low});
    const int first = cached ? 3 : 2;
    EXPECT_EQ(pixel(picture, first - 1, first), (Rgb{255, 255, 255})) << "cached " << cached;
    EXPECT_EQ(pixel(picture, first, first), rgb(kRed)) << "cached " << cached;
    EXPECT_EQ(pixel(picture, first + 2, first + 2), rgb(kRed)) << "cached " << cached;
    EXPECT_EQ(pixel(picture, first + 3, first + 3), (Rgb{255, 255, 255})) << "cached " << cached;
  }
}

TEST(Render, ThirtyTwoBitOutputCarriesAlphaAndStraightColour) {
  MovieWriter w = smallStage();
  w.defineRectangle(1, {0, 0, 200, 200}, {255, 0, 0, 128});
  w.place(1, 1);
  w.showFrame();
  const Picture picture = renderMovie(w, 10, 10, {Quality::Low, PixelFormat::Bgra32});
  ASSERT_EQ(picture.bitsPerPixel(), 32);
  const auto row = picture.row(5);
  // Half-transparent red over the opaque white stage.
  EXPECT_EQ(row[5 * 4 + 3], 255);
  EXPECT_NEAR(row[5 * 4 + 2], 255, 1);
  EXPECT_NEAR(row[5 * 4 + 1], 127, 2);
  EXPECT_NEAR(row[5 * 4 + 0], 127, 2);
}

// The renderer's caches belong to one movie: loading another movie with
// the same character ids shows the new one.
TEST(Render, ARendererFollowsTheMovieItsPlayerHolds) {
  Renderer renderer;
  Player player;
  Picture picture;
  for (const Rgba& colour : {kRed, kBlue, kRed}) {
    MovieWriter w = smallStage();
    w.defineRectangle(1, {0, 0, 200, 200}, colour);
    w.place(1, 1);
    w.showFrame();
    load(player, w);
    renderer.render(player, picture, 10, 10);
    EXPECT_EQ(pixel(picture, 5, 5), rgb(colour));
  }
}

TEST(Render, PlayerWithoutMovieGivesBlackAndBadSizesAreRefused) {
  Player player;
  Picture picture;
  render(player, picture, 4, 3);
  EXPECT_EQ(pixel(picture, 1, 1), (Rgb{0, 0, 0}));
  EXPECT_THROW(render(player, picture, 0, 3), std::invalid_argument);
  EXPECT_THROW(render(player, picture, 1 << 20, 1 << 20), std::invalid_argument);
  // A side beyond what a surface can hold, though few pixels in all.
  EXPECT_THROW(render(player, picture, kMaxSide + 1, 2), std::invalid_argument);
  EXPECT_TRUE(isRenderableSize(kMaxSide, 2));
  EXPECT_FALSE(isRenderableSize(kMaxSide, -1));
}

}  // namespace
}  // namespace tarnwick::swf::render
