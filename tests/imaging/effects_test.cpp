/*
 * Runs ApplyEffect by effect name on small pictures and compares the pixels with values worked out
 * by hand. Flat pictures check the formula for a single pixel. Tiny rows and columns check the
 * order in which pixels are visited, because the effects work in place and a changed pixel can
 * feed the next one. Random pictures have fixed seeds, so a failure can be repeated, and tests
 * that need the original copy it first.
 */
#include "imaging/effects.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tarnwick::imaging {
namespace {

Picture Flat(int width, int height, Rgb c) {
  Picture p(width, height, 24);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // A 24-bit row holds three bytes a pixel in the order blue, green, red.
      p.row(y)[3 * x] = c.b;
      p.row(y)[3 * x + 1] = c.g;
      p.row(y)[3 * x + 2] = c.r;
    }
  }
  return p;
}

// A one-channel-looking picture: every pixel grey with the given values,
// listed row by row from the top.
Picture Greys(int width, int height, const std::vector<int>& values) {
  Picture p(width, height, 24);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto v = static_cast<std::uint8_t>(values[static_cast<std::size_t>(y * width + x)]);
      for (int c = 0; c < 3; ++c) p.row(y)[3 * x + c] = v;
    }
  }
  return p;
}

// Reads the green channel alone, so the result speaks for the whole pixel only while the effect
// keeps the picture grey.
std::vector<int> GreyValues(const Picture& p) {
  std::vector<int> out;
  for (int y = 0; y < p.height(); ++y) {
    for (int x = 0; x < p.width(); ++x) out.push_back(p.colorAt(x, y).g);
  }
  return out;
}

Picture Random(int width, int height, unsigned seed) {
  Picture p(width, height, 24);
  std::mt19937 rng(seed);
  // mt19937 gives the same sequence for a seed on every platform; the cast keeps the low eight
  // bits of each number.
  for (auto& b : p.bytes()) b = static_cast<std::uint8_t>(rng());
  return p;
}

// Returns an inner pixel: at 2, 2 of a 5 by 4 picture there is a direct neighbour on every side.
Rgb Apply(std::string_view effect, Rgb colour) {
  Picture p = Flat(5, 4, colour);
  ApplyEffect(p, effect);
  return p.colorAt(2, 2);
}

TEST(Effects, FlatGreyFollowsEachRule) {
  for (int v : {0, 1, 77, 128, 200, 255}) {
    const auto g = static_cast<std::uint8_t>(v);
    const Rgb grey{g, g, g};
    // For v = 77, 178 squared is 31684, shifted by 8 it is 123, and 255 - 123 gives 132. Black
    // becomes 1, since 65025 >> 8 is 254.
    const auto bright = static_cast<std::uint8_t>(255 - (((255 - v) * (255 - v)) >> 8));
    const auto inverse = static_cast<std::uint8_t>(255 - v);
    // Emboss gives 127 for any flat grey, because the value cancels out: (v + 255 - v) >> 1.
    for (auto [effect, expected] : {std::pair{"GrayScale", grey}, {"Blur", grey}, {"Sharpen", grey},
                                    {"Emboss", Rgb{127, 127, 127}}, {"Invert", Rgb{inverse, inverse, inverse}},
                                    {"Brighten", Rgb{bright, bright, bright}}, {"Red", Rgb{g, 0, 0}},
                                    {"Green", Rgb{0, g, 0}}, {"Blue", Rgb{0, 0, g}}}) {
      Picture p = Flat(6, 5, grey);
      ApplyEffect(p, effect);
      EXPECT_EQ(p, Flat(6, 5, expected)) << effect << " of grey " << v;
    }
  }
}

// 255 * 21 / 100 is 53.55 and is cut to 53; 181.05 and 20.4 are cut likewise. White must give 255,
// so the weighted parts have to be added before the cut: cutting each one first would give 53 +
// 181 + 20 = 254.
TEST(Effects, GrayScaleOfPureColoursUsesWeights21_71_8) {
  EXPECT_EQ(Apply("GrayScale", {255, 0, 0}), (Rgb{53, 53, 53}));
  EXPECT_EQ(Apply("GrayScale", {0, 255, 0}), (Rgb{181, 181, 181}));
  EXPECT_EQ(Apply("GrayScale", {0, 0, 255}), (Rgb{20, 20, 20}));
  EXPECT_EQ(Apply("GrayScale", {255, 255, 255}), (Rgb{255, 255, 255}));
}

// Black tells the divisors apart: 65025 / 256 is 254 and leaves 1, whereas 65025 / 255 is 255 and
// would leave 0.
TEST(Effects, BrightenDividesBy256) {
  EXPECT_EQ(Apply("Brighten", {0, 128, 255}), (Rgb{1, 192, 255}));
}

TEST(Effects, ChannelKeepersOnWhite) {
  EXPECT_EQ(Apply("Red", {255, 255, 255}), (Rgb{255, 0, 0}));
  EXPECT_EQ(Apply("Green", {255, 255, 255}), (Rgb{0, 255, 0}));
  EXPECT_EQ(Apply("Blue", {255, 255, 255}), (Rgb{0, 0, 255}));
}

// Each result is (right neighbour + 255 - own value) >> 1. Working from the right instead, the
// middle pixel would read 127 in place of 50 and become 91.
TEST(Effects, EmbossComparesWithRightNeighbourBeforeItChanges) {
  Picture p = Greys(3, 1, {10, 200, 50});
  ApplyEffect(p, "Emboss");
  // (200 + 245) >> 1, (50 + 55) >> 1, last pixel 127.
  EXPECT_EQ(GreyValues(p), (std::vector<int>{222, 52, 127}));

  // In a picture one pixel wide every pixel is the last of its row, so all become 127 whatever
  // they held.
  Picture column = Random(1, 7, 1);
  ApplyEffect(column, "Emboss");
  EXPECT_EQ(column, Flat(1, 7, {127, 127, 127}));
}

TEST(Effects, SharpenVisitsBottomRowFirstInPlace) {
  // One column of 30, 60, 90 from the top: the bottom pixel is done first
  // and its new value feeds the pixel above it.
  Picture p = Greys(1, 3, {30, 60, 90});
  // The expected values agree with twice the pixel minus the mean of its 3 by 3 surroundings,
  // clamped at the edges: 180 - 80 = 100, then 120 - 63.3 = 56 with the new 100 below, then 60 -
  // 38.7 = 21. Starting at the top would give 60 - 40 = 20 there.
  ApplyEffect(p, "Sharpen");
  EXPECT_EQ(GreyValues(p), (std::vector<int>{21, 56, 100}));
}

TEST(Effects, BlurReadsValuesAlreadyWrittenOnTheSameRow) {
  // On a single row every sample clamps onto that row, so the three passes
  // read pixels to the left with their new values.
  Picture p = Greys(3, 1, {0, 100, 200});
  // The expected values agree with passes at distance 1, 2 and 3, each taking the mean of the left
  // and right sample: 50, 125, 162, then 106, 134, 134, then 120, 127, 127.
  ApplyEffect(p, "Blur");
  EXPECT_EQ(GreyValues(p), (std::vector<int>{120, 127, 127}));
}

// Every clamped sample is the pixel itself, so the mean equals it and rounding must not shift it.
TEST(Effects, BlurAndSharpenLeaveOnePixelUnchanged) {
  for (const char* effect : {"Blur", "Sharpen"}) {
    Picture p = Flat(1, 1, {9, 140, 251});
    ApplyEffect(p, effect);
    EXPECT_EQ(p.colorAt(0, 0), (Rgb{9, 140, 251})) << effect;
  }
}

TEST(Effects, NoiseAddsOneGreyOffsetPerPixelWithinRange) {
  // The offset runs from -25 to 24 and the sum is held within 0 to 255: 100 gives 75 to 124, black
  // at most 24, white at least 230.
  for (auto [colour, low, high] : {std::tuple{Rgb{0, 0, 0}, 0, 24}, {Rgb{255, 255, 255}, 230, 255},
                                   {Rgb{100, 100, 100}, 75, 124}}) {
    Picture p = Flat(64, 64, colour);
    // The fixed seed makes the check for both ends of the range repeatable.
    ApplyEffect(p, "Noise", 42);
    std::vector<bool> seen(256);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const Rgb c = p.colorAt(x, y);
        ASSERT_EQ(c.r, c.g);
        ASSERT_EQ(c.g, c.b);
        ASSERT_GE(c.r, low);
        ASSERT_LE(c.r, high);
        seen[c.r] = true;
      }
    }
    // 4096 draws reach both ends of the range.
    EXPECT_TRUE(seen[static_cast<std::size_t>(low)]);
    EXPECT_TRUE(seen[static_cast<std::size_t>(high)]);
  }
  Picture a = Random(8, 8, 2), b = a;
  ApplyEffect(a, "Noise", 5);
  ApplyEffect(b, "Noise", 6);
  EXPECT_NE(a, b);
}

TEST(Effects, BlackWhiteGivesEightBitsOfPureBlackAndWhite) {
  Picture p = Random(9, 7, 4);
  p.row(0)[0] = p.row(0)[1] = p.row(0)[2] = 128;  // luminance just above the middle: white
  p.row(0)[3] = p.row(0)[4] = p.row(0)[5] = 127;  // just below: black
  ApplyEffect(p, "Black/White");
  ASSERT_EQ(p.bitsPerPixel(), 8);
  EXPECT_EQ(p.width(), 9);
  EXPECT_EQ(p.height(), 7);
  std::vector<Rgb> table(256, Rgb{0, 0, 0});
  table[1] = {255, 255, 255};
  EXPECT_EQ(p.palette(), table);
  bool seen[2] = {false, false};
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) {
      // Has to stop the test on a larger index, which would reach past the two entries of seen.
      ASSERT_LE(p.indexAt(x, y), 1);
      seen[p.indexAt(x, y)] = true;
    }
  }
  EXPECT_TRUE(seen[0] && seen[1]);
  EXPECT_EQ(p.indexAt(0, 0), 1);
  EXPECT_EQ(p.indexAt(1, 0), 0);

  Picture one = Flat(1, 1, {250, 250, 250});
  ApplyEffect(one, "Black/White");
  EXPECT_EQ(one.colorAt(0, 0), (Rgb{255, 255, 255}));
}

// Names must match exactly, with their case and without extra spaces. Others are ignored and raise
// no exception.
TEST(Effects, NoneAndUnknownNamesLeavePictureUntouched) {
  const Picture original = Random(7, 5, 3);
  for (const char* effect : {"None", "", "grayscale", "Black/white", "Blur ", "Sepia"}) {
    Picture p = original;
    ApplyEffect(p, effect);
    EXPECT_EQ(p, original) << '"' << effect << '"';
  }
}

TEST(Effects, IndexedPictureIsReadThroughItsColourTable) {
  Picture p(2, 1, 8);
  p.setPalette({{0, 0, 0}, {255, 255, 255}});
  // Pixel 0 is not set and keeps index 0, black, which inverts to white. The result has 24 bits,
  // as the inverted colours are no longer looked up in the table.
  p.setIndex(1, 0, 1);
  ApplyEffect(p, "Invert");
  EXPECT_EQ(p.bitsPerPixel(), 24);
  EXPECT_EQ(p.colorAt(0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(p.colorAt(1, 0), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace tarnwick::imaging
