#include <gtest/gtest.h>

#include <cstdint>

#include "support/swf_writer.h"
#include "swf/render/render.h"

namespace tarnwick::swf::render {
namespace {

using swf_writer::BitWriter;
using swf_writer::MovieWriter;

// PlaceObject3 of `character_id` with one glow filter (colour, blur in
// pixels, strength 1, one pass, drawn under the object).
void placeWithGlow(MovieWriter& w, std::uint16_t character_id, const Rgba& color, std::uint32_t blur) {
  BitWriter t;
  t.u8(0x02);  // has a character
  t.u8(0x01);  // has a filter list
  t.u16(1);    // depth
  t.u16(character_id);
  t.u8(1);  // one filter
  t.u8(2);  // glow
  t.rgba(color);
  t.u32(blur << 16);  // blur x, 16.16
  t.u32(blur << 16);  // blur y
  t.u16(0x0100);      // strength 1, 8.8
  t.u8(0x20 | 1);     // composite source, one pass
  w.tag(70, t.data());
}

// The glow's share of a pixel of an opaque red glow over white.
double glowAt(const Picture& p, int x, int y) { return 1.0 - p.colorAt(x, y).g / 255.0; }

Picture renderLineWithGlow(const Rect& line, std::uint32_t blur, int size) {
  MovieWriter w(10, {0, 0, 400, 400});
  w.defineRectangle(1, line, {0, 0, 255, 255});
  placeWithGlow(w, 1, {255, 0, 0, 255}, blur);
  w.showFrame();
  Player player;
  player.LoadBytes(w.bytes(), "test.swf");
  EXPECT_EQ(player.ReadyState(), Player::kReadyStateComplete) << player.LoadError();
  Picture picture;
  render(player, picture, size, size, {Quality::Low});
  return picture;
}

TEST(RenderFilters, OddBoxBlurSpreadsHalfAPixelFurtherRightAndDown) {
  // A one-pixel blue line on a 20 x 20 pixel white stage, glowing red with a
  // 5-pixel box: the glow covers two pixels before the line and three after
  // it, the outermost ones at half weight.
  struct Case {
    Rect line;
    bool vertical;
  };
  const Case cases[] = {{{200, 0, 220, 400}, true}, {{0, 200, 400, 220}, false}};
  for (const Case& c : cases) {
    const Picture picture = renderLineWithGlow(c.line, 5, 20);
    auto at = [&](int offset) {
      return c.vertical ? glowAt(picture, 10 + offset, 5) : glowAt(picture, 5, 10 + offset);
    };
    SCOPED_TRACE(c.vertical ? "vertical line" : "horizontal line");
    EXPECT_NEAR(at(-3), 0.0, 0.01);
    EXPECT_NEAR(at(-2), 0.1, 0.02);
    EXPECT_NEAR(at(-1), 0.2, 0.02);
    EXPECT_NEAR(at(1), 0.2, 0.02);
    EXPECT_NEAR(at(2), 0.2, 0.02);
    EXPECT_NEAR(at(3), 0.1, 0.02);
    EXPECT_NEAR(at(4), 0.0, 0.01);
  }
}

TEST(RenderFilters, EvenBoxBlurIsTheOddBoxOnePixelNarrower) {
  // A 4-pixel glow around a one-pixel line at pixel 10: three equal taps.
  const Picture picture = renderLineWithGlow({200, 0, 220, 400}, 4, 20);
  EXPECT_NEAR(glowAt(picture, 8, 5), 0.0, 0.01);
  EXPECT_NEAR(glowAt(picture, 9, 5), 1.0 / 3, 0.02);
  EXPECT_NEAR(glowAt(picture, 11, 5), 1.0 / 3, 0.02);
  EXPECT_NEAR(glowAt(picture, 12, 5), 0.0, 0.01);
}

TEST(RenderFilters, BlurOfOnePixelStaysSharpWhenTheStageIsEnlarged) {
  // The line covers pixels 20 and 21 at twice the stage size.
  const Picture picture = renderLineWithGlow({200, 0, 220, 400}, 1, 40);
  EXPECT_NEAR(glowAt(picture, 19, 10), 0.0, 0.01);
  EXPECT_NEAR(glowAt(picture, 22, 10), 0.0, 0.01);
  // A wider blur grows with the stage.
  const Picture wide = renderLineWithGlow({200, 0, 220, 400}, 2, 40);
  EXPECT_GT(glowAt(wide, 19, 10), 0.1);
}

}  // namespace
}  // namespace tarnwick::swf::render
