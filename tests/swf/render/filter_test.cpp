#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "first_frame.h"
#include "support/swf_writer.h"
#include "swf/render/render.h"

namespace tarnwick::swf::render {
namespace {

using swf_writer::BitWriter;
using swf_writer::MovieWriter;

// Filter records as PlaceObject3 stores them; sizes are pixels.
std::vector<std::uint8_t> glow(const Rgba& color, double blur, double strength, std::uint8_t flags) {
  BitWriter t;
  t.u8(2);
  t.rgba(color);
  t.u32(static_cast<std::uint32_t>(std::lround(blur * 65536)));
  t.u32(static_cast<std::uint32_t>(std::lround(blur * 65536)));
  t.u16(static_cast<std::uint32_t>(std::lround(strength * 256)));
  t.u8(flags);  // inner, knockout, composite source, then five bits of passes
  return t.data();
}

std::vector<std::uint8_t> dropShadow(const Rgba& color, double angle, double distance) {
  BitWriter t;
  t.u8(0);
  t.rgba(color);
  t.u32(0);  // no blur
  t.u32(0);
  t.u32(static_cast<std::uint32_t>(std::lround(angle * 65536)));
  t.u32(static_cast<std::uint32_t>(std::lround(distance * 65536)));
  t.u16(0x0100);     // strength 1
  t.u8(0x20 | 1);    // composite source, one pass
  return t.data();
}

// Highlight white, shadow black, no blur, light from the top left.
std::vector<std::uint8_t> bevel(double distance, std::uint8_t flags) {
  BitWriter t;
  t.u8(3);
  t.rgba({255, 255, 255, 255});  // highlight
  t.rgba({0, 0, 0, 255});        // shadow
  t.u32(0);
  t.u32(0);
  t.u32(static_cast<std::uint32_t>(std::lround(std::atan(1.0) * 65536)));  // 45 degrees
  t.u32(static_cast<std::uint32_t>(std::lround(distance * 65536)));
  t.u16(0x0100);
  t.u8(flags);  // inner, knockout, composite source, on top, then four bits of passes
  return t.data();
}

// PlaceObject3 of character 1 at depth 1, moved by (tx, ty) twips, with the
// given filter records (none: no filter list).
void place(MovieWriter& w, const std::vector<std::vector<std::uint8_t>>& filters, int tx = 0, int ty = 0,
           const std::optional<ColorTransform>& transform = {}) {
  BitWriter t;
  t.u8(0x02 | 0x04 | (transform ? 0x08 : 0x00));  // has a character, a matrix, a colour transform
  t.u8(filters.empty() ? 0x00 : 0x01);             // has a filter list
  t.u16(1);
  t.u16(1);
  t.matrix({1, 0, 0, 1, static_cast<double>(tx), static_cast<double>(ty)});
  if (transform) t.colorTransform(*transform, true);
  if (!filters.empty()) {
    t.u8(static_cast<std::uint32_t>(filters.size()));
    for (const auto& f : filters) t.bytes(f);
  }
  w.tag(70, t.data());
}

// A 20 x 20 pixel stage (400 twips) of `background` with one rectangle.
Picture renderRect(const Rect& rect, const Rgba& color, const std::vector<std::vector<std::uint8_t>>& filters,
                   int size = 20, const Rgba& background = {255, 255, 255, 255}, int tx = 0, int ty = 0,
                   const std::optional<ColorTransform>& transform = {}) {
  MovieWriter w(10, {0, 0, 400, 400});
  w.background(background);
  w.defineRectangle(1, rect, color);
  place(w, filters, tx, ty, transform);
  w.showFrame();
  return renderFirstFrame(w.bytes(), size, size, {Quality::Low});
}

// The glow's share of a pixel of an opaque red glow over white.
double redAt(const Picture& p, int x, int y) { return 1.0 - p.colorAt(x, y).g / 255.0; }

TEST(RenderFilters, BoxBlurIsCentredOnThePixel) {
  // A one-pixel blue line at pixel 10 (column or row) glowing red: the glow
  // at each distance from the line, on both sides.
  struct Case {
    double blur;
    int passes;
    int size;  // of the picture: the stage is 20 pixels
    std::vector<std::pair<int, double>> glow_at;  // distance from the line, glow there
  };
  const Case cases[] = {
      {5, 1, 20, {{1, 0.2}, {2, 0.2}, {3, 0.0}}},                       // odd: five whole pixels
      {4, 1, 20, {{1, 0.25}, {2, 0.125}, {3, 0.0}}},                     // even: the pixels at the ends weigh half
      {2, 1, 20, {{1, 0.25}, {2, 0.0}}},                                 // under three: half the neighbours
      {5, 2, 20, {{1, 0.16}, {2, 0.12}, {3, 0.08}, {4, 0.04}, {5, 0.0}}},  // two passes
      {1, 1, 40, {{1, 0.0}}},                                            // one pixel stays sharp when enlarged
      {2, 1, 40, {{1, 1.0 / 3}, {2, 0.0}}},                              // wider ones grow by their part over one
      {18, 1, 20, {{1, 1.0 / 18}, {8, 1.0 / 18}, {9, 0.5 / 18}}},        // not cut at the object's bounds
  };
  for (const Case& c : cases) {
    for (bool vertical : {true, false}) {
      SCOPED_TRACE(testing::Message() << "blur " << c.blur << " passes " << c.passes << " size " << c.size
                                      << (vertical ? " vertical" : " horizontal"));
      const Rect line = vertical ? Rect{200, 0, 220, 400} : Rect{0, 200, 400, 220};
      const auto flags = static_cast<std::uint8_t>(0x20 | c.passes);
      const Picture p = renderRect(line, {0, 0, 255, 255}, {glow({255, 0, 0, 255}, c.blur, 1, flags)}, c.size);
      const int scale = c.size / 20, first = 10 * scale, last = 11 * scale - 1;
      auto at = [&](int i) { return vertical ? redAt(p, i, 10) : redAt(p, 10, i); };
      for (const auto& [distance, expected] : c.glow_at) {
        EXPECT_NEAR(at(first - distance), expected, 0.01) << "before, distance " << distance;
        EXPECT_NEAR(at(last + distance), expected, 0.01) << "after, distance " << distance;
      }
    }
  }
}

TEST(RenderFilters, EachBlurPassRoundsDownToWholeSteps) {
  // A one-pixel column glowing red with a blur of 6: across, the next pixel
  // takes 255 / 6 = 42.5, kept as 42; down the column the half-weighted end
  // pixels (127 / 255 each) leave 42 x 5.996 / 6 = 41.97, kept as 41.
  const Picture p = renderRect({200, 0, 220, 400}, {0, 0, 255, 255}, {glow({255, 0, 0, 255}, 6, 1, 0x21)}, 20);
  EXPECT_EQ(p.colorAt(9, 10).g, 255 - 41);
  EXPECT_EQ(p.colorAt(11, 10).g, 255 - 41);
}

TEST(RenderFilters, StrengthMultipliesTheGlowUpToItsColoursAlpha) {
  struct Case {
    double strength;
    std::uint8_t alpha;
    double expected;  // a pixel beside the line, where the box holds 0.2 of it
  };
  const Case cases[] = {{1, 255, 0.2}, {2, 255, 0.4}, {8, 255, 1.0}, {2, 128, 0.4 * 128 / 255}, {8, 128, 128 / 255.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "strength " << c.strength << " alpha " << int(c.alpha));
    const Picture p =
        renderRect({200, 0, 220, 400}, {0, 0, 255, 255}, {glow({255, 0, 0, c.alpha}, 5, c.strength, 0x21)});
    EXPECT_NEAR(redAt(p, 9, 5), c.expected, 0.01);
    EXPECT_NEAR(redAt(p, 12, 5), c.expected, 0.01);
  }
}

TEST(RenderFilters, DropShadowMovesByTheOffsetRoundedToPixels) {
  // A 4 x 4 pixel black square at (4, 4) casting an unblurred red shadow.
  struct Case {
    double angle_degrees, distance;
    int dx, dy;
  };
  const Case cases[] = {{0, 3, 3, 0}, {90, 3, 0, 3}, {45, 5, 4, 4}, {180, 2.4, -2, 0}, {-90, 1.6, 0, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle_degrees << " distance " << c.distance);
    const double angle = c.angle_degrees * std::acos(-1.0) / 180;
    const Picture p = renderRect({80, 80, 160, 160}, {0, 0, 0, 255}, {dropShadow({255, 0, 0, 255}, angle, c.distance)});
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        const bool object = x >= 4 && x < 8 && y >= 4 && y < 8;
        const bool shade = x - c.dx >= 4 && x - c.dx < 8 && y - c.dy >= 4 && y - c.dy < 8;
        const Rgb expected = object ? Rgb{0, 0, 0} : shade ? Rgb{255, 0, 0} : Rgb{255, 255, 255};
        ASSERT_EQ(p.colorAt(x, y), expected) << "at " << x << ", " << y;
      }
    }
  }
}

TEST(RenderFilters, ObjectsOffTheFrameStillCastTheirShadowsOntoIt) {
  // A 4 x 6 pixel square above the frame (rows -8 to -3) casting its shadow
  // 6 pixels down (rows -2 to 3); likewise left of the frame.
  const double down = std::acos(-1.0) / 2;
  const Picture above = renderRect({80, -160, 160, -40}, {0, 0, 0, 255}, {dropShadow({255, 0, 0, 255}, down, 6)});
  const Picture left = renderRect({-160, 80, -40, 160}, {0, 0, 0, 255}, {dropShadow({255, 0, 0, 255}, 0, 6)});
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const Rgb expected = x >= 4 && x < 8 && y < 4 ? Rgb{255, 0, 0} : Rgb{255, 255, 255};
      ASSERT_EQ(above.colorAt(x, y), expected) << "at " << x << ", " << y;
      ASSERT_EQ(left.colorAt(y, x), expected) << "at " << y << ", " << x;
    }
  }
}

TEST(RenderFilters, BevelLightsTheEdgesFacingTheLight) {
  // A blue 8 x 8 square at (6, 6) on grey with an unblurred bevel moved two
  // pixels each way: white towards the top left, black towards the bottom right.
  const Rgb blue{0, 0, 255}, grey{128, 128, 128}, white{255, 255, 255}, black{0, 0, 0};
  struct Case {
    const char* type;
    std::uint8_t flags;
    Rgb outside_top_left, inside_top_left, inside_bottom_right, outside_bottom_right, centre;
  };
  const Case cases[] = {
      {"outer", 0x21, white, blue, blue, black, blue},
      {"inner", 0xA1, grey, white, black, grey, blue},
      {"full", 0xB1, white, white, black, black, blue},
      {"inner knockout", 0xE1, grey, white, black, grey, grey},
      {"outer knockout", 0x61, white, grey, grey, black, grey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const Picture p = renderRect({120, 120, 280, 280}, {0, 0, 255, 255}, {bevel(3, c.flags)}, 20, {128, 128, 128, 255});
    EXPECT_EQ(p.colorAt(5, 8), c.outside_top_left);
    EXPECT_EQ(p.colorAt(6, 8), c.inside_top_left);
    EXPECT_EQ(p.colorAt(13, 10), c.inside_bottom_right);
    EXPECT_EQ(p.colorAt(14, 10), c.outside_bottom_right);
    EXPECT_EQ(p.colorAt(10, 10), c.centre);
  }
}

TEST(RenderFilters, GlowsOnAHalfTransparentObjectKeepItsAlpha) {
  // A red square at half alpha on white: an inner glow recolours the object
  // without making it more opaque; an outer one shows through it once.
  struct Case {
    const char* type;
    std::uint8_t flags;
    Rgb edge;  // the object's pixel at its left edge
  };
  const Case cases[] = {
      {"inner, saturated", 0xA1, {127, 127, 255}},  // all blue, at the object's half alpha
      {"outer", 0x21, {217, 89, 127}},               // red over a 0.3 blue glow, over white
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const double strength = c.flags & 0x80 ? 100 : 1;
    const Picture p =
        renderRect({100, 100, 300, 300}, {255, 0, 0, 128}, {glow({0, 0, 255, 255}, 5, strength, c.flags)});
    const Rgb edge = p.colorAt(5, 10);
    EXPECT_NEAR(edge.r, c.edge.r, 2);
    EXPECT_NEAR(edge.g, c.edge.g, 2);
    EXPECT_NEAR(edge.b, c.edge.b, 2);
  }
}

TEST(RenderFilters, KnockoutAndHiddenObjectsLeaveTheGlowAlone) {
  struct Case {
    const char* type;
    std::uint8_t flags;
    Rgb centre;
  };
  const Case cases[] = {
      {"knockout", 0x61, {255, 255, 255}},       // the object is cut out of its glow
      {"hidden object", 0x01, {255, 0, 0}},       // the glow stays under where it was
      {"inner knockout", 0xE1, {255, 255, 255}},  // nothing inside but the glow at the edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const Picture p = renderRect({100, 100, 300, 300}, {0, 0, 255, 255}, {glow({255, 0, 0, 255}, 5, 1, c.flags)});
    EXPECT_EQ(p.colorAt(10, 10), c.centre);
    EXPECT_NE(p.colorAt(c.flags & 0x80 ? 5 : 4, 10), (Rgb{255, 255, 255}));
  }
}

TEST(RenderFilters, TheColourTransformAppliesToWhatTheFiltersMade) {
  // A blue line with a black glow, strength 8: beside the line the box holds
  // 0.2 of it.
  struct Case {
    const char* what;
    ColorTransform transform;
    Rgb line, beside;
  };
  ColorTransform red;
  red.r_add = 255;
  ColorTransform half;
  half.a_mult = 0.5;
  const Case cases[] = {
      {"red added", red, {255, 0, 255}, {255, 0, 0}},        // the glow turns red too
      {"half alpha", half, {127, 127, 255}, {127, 127, 127}},  // a saturated glow, then faded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Picture p = renderRect({200, 0, 220, 400}, {0, 0, 255, 255}, {glow({0, 0, 0, 255}, 5, 8, 0x21)}, 20,
                                 {255, 255, 255, 255}, 0, 0, c.transform);
    for (const auto& [x, expected] : {std::pair{10, c.line}, std::pair{9, c.beside}}) {
      const Rgb got = p.colorAt(x, 10);
      EXPECT_NEAR(got.r, expected.r, 2) << "at " << x;
      EXPECT_NEAR(got.g, expected.g, 2) << "at " << x;
      EXPECT_NEAR(got.b, expected.b, 2) << "at " << x;
    }
  }
}

TEST(RenderFilters, FilteredObjectsAreDrawnFromTheirBoundsMovedToTheNearestPixel) {
  // A small black rectangle, low quality: through a filter it is drawn into
  // a bitmap that starts at its left and top edges, which then moves to the
  // nearest pixel.
  const std::vector<std::uint8_t> no_blur = [] {
    BitWriter t;
    t.u8(1);
    t.u32(0);
    t.u32(0);
    t.u8(1 << 3);  // one pass
    return t.data();
  }();
  struct Case {
    Rect rect;       // twips
    int origin;      // twips, both ways
    int covered;     // pixel (both ways) the filtered rectangle covers
    bool plain_too;  // whether the unfiltered one covers it
  };
  const Case cases[] = {
      {{12, 12, 28, 28}, 100, 6, false},  // 5.6 to 6.4: no pixel centre inside; the edge moves to 6
      {{2, 2, 14, 14}, 106, 5, true},     // 5.4 to 6.0: the edge moves back to 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "origin " << c.origin);
    const Picture plain = renderRect(c.rect, {0, 0, 0, 255}, {}, 20, {255, 255, 255, 255}, c.origin, c.origin);
    const Picture filtered =
        renderRect(c.rect, {0, 0, 0, 255}, {no_blur}, 20, {255, 255, 255, 255}, c.origin, c.origin);
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    EXPECT_EQ(plain.colorAt(c.covered, c.covered), c.plain_too ? black : white);
    for (int i = 3; i < 9; ++i) {
      EXPECT_EQ(filtered.colorAt(i, i), i == c.covered ? black : white) << "pixel " << i;
    }
  }
}

TEST(RenderFilters, FiltersBeyondTheWorkBudgetAreLeftOut) {
  // A convolution whose matrix is all zeros clears the object; one of
  // 255 x 255 over a 200-pixel picture would take minutes and is left out.
  auto zeros = [](int n) {
    BitWriter t;
    t.u8(5);
    t.u8(static_cast<std::uint32_t>(n));
    t.u8(static_cast<std::uint32_t>(n));
    t.u32(std::bit_cast<std::uint32_t>(1.0f));  // divisor
    t.u32(0);                                   // bias
    for (int i = 0; i < n * n; ++i) t.u32(0);
    t.rgba({0, 0, 0, 0});
    t.u8(0x02);  // clamp
    return t.data();
  };
  struct Case {
    int matrix;
    Rgb centre;
  };
  const Case cases[] = {{3, {255, 255, 255}}, {255, {0, 0, 255}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "matrix " << c.matrix);
    const Picture p = renderRect({100, 100, 300, 300}, {0, 0, 255, 255}, {zeros(c.matrix)}, 200);
    EXPECT_EQ(p.colorAt(100, 100), c.centre);
  }
}

}  // namespace
}  // namespace tarnwick::swf::render
