/*
 * Pins down how pictures become 8-bit indexed ones: the fixed 216-colour and black-and-white
 * palettes, the cached nearest-colour lookup, the order in which pixels are visited, error
 * diffusion, and the octree palette. Most cases feed small synthetic pictures to ReducePicture and
 * compare palette entries or row-by-row indices with values worked out by hand. Diffusion is
 * instead compared with a slow reference in the test, which keeps a whole error image but takes
 * its palette lookups from the library. The lookup tests depend on call order, because a cache
 * cell keeps its first answer.
 */
#include "gif/color_reduction.h"

#include <gtest/gtest.h>

#include <vector>

#include "gif/color_lookup.h"
#include "gif/dither_engine.h"
#include "gif/octree_quantizer.h"
#include "gif_test_util.h"

namespace tarnwick::gif {
namespace {

using testing::RgbPicture;
using testing::SolidPicture;

std::vector<int> Indices(const Picture& p) {
  std::vector<int> out;
  for (int y = 0; y < p.height(); ++y) {
    for (int x = 0; x < p.width(); ++x) out.push_back(p.indexAt(x, y));
  }
  return out;
}

TEST(ColorReduction, WebPaletteLevelsUseOffsetThree) {
  struct Case {
    std::uint8_t component;
    int level;
  };
  // The level is (component + 3) / 51 rounded down: 47 gives 50 / 51 = 0 although 51 is the nearer
  // level, 48 gives 51 / 51 = 1, and 200 gives 203 / 51 = 3 while 201 reaches 4. The cases sit on
  // both sides of these steps.
  for (const Case c : {Case{0, 0}, Case{47, 0}, Case{48, 1}, Case{98, 1}, Case{99, 2}, Case{200, 3},
                       Case{201, 4}, Case{251, 4}, Case{252, 5}, Case{255, 5}}) {
    const Picture out = ReducePicture(SolidPicture(1, 1, Rgb{c.component, 0, 0}),
                                      PaletteMode::PaletteWeb216, DitherKind::NearestColor);
    EXPECT_EQ(out.indexAt(0, 0), 36 * c.level) << int{c.component};
  }
  const Picture mixed = ReducePicture(
      RgbPicture(3, 1,
                 [](int x, int) {
                   return x == 0 ? Rgb{255, 255, 255} : x == 1 ? Rgb{} : Rgb{60, 120, 255};
                 }),
      PaletteMode::PaletteWeb216, DitherKind::NearestColor);
  // 60, 120 and 255 fall on levels 1, 2 and 5, which gives index 36 + 12 + 5 = 53 and the palette
  // colour (51, 102, 255).
  EXPECT_EQ(Indices(mixed), (std::vector<int>{215, 0, 36 * 1 + 6 * 2 + 5}));
  ASSERT_EQ(mixed.bitsPerPixel(), 8);
  ASSERT_EQ(mixed.palette().size(), 256u);
  EXPECT_EQ(mixed.palette()[36 * 1 + 6 * 2 + 5], (Rgb{51, 102, 255}));
  EXPECT_EQ(mixed.palette()[215], (Rgb{255, 255, 255}));
  for (std::size_t i = 216; i < 256; ++i) EXPECT_EQ(mixed.palette()[i], Rgb{}) << i;
}

TEST(ColorReduction, MonochromeThresholdOnLuminance) {
  // Colours whose luminance 77R + 150G + 29B is exactly 32512 and 32513.
  Rgb at{}, above{};
  bool foundAt = false, foundAbove = false;
  for (int r = 0; r < 256 && !(foundAt && foundAbove); ++r) {
    for (int g = 0; g < 256; ++g) {
      const int rest = 77 * r + 150 * g;
      for (const int target : {32512, 32513}) {
        const int b29 = target - rest;
        // What is left after red and green must be a multiple of 29 no larger than 29 * 255 to be
        // reachable with blue.
        if (b29 < 0 || b29 % 29 != 0 || b29 / 29 > 255) continue;
        const Rgb c{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                    static_cast<std::uint8_t>(b29 / 29)};
        (target == 32512 ? at : above) = c;
        (target == 32512 ? foundAt : foundAbove) = true;
      }
    }
  }
  ASSERT_TRUE(foundAt && foundAbove);
  const auto reduce = [](Rgb c) {
    return ReducePicture(SolidPicture(1, 1, c), PaletteMode::PaletteMonochrome,
                         DitherKind::NearestColor);
  };
  EXPECT_EQ(reduce(at).indexAt(0, 0), 0);
  EXPECT_EQ(reduce(above).indexAt(0, 0), 1);
  // The weights add up to 256, so grey 127 gives 127 * 256 = 32512, exactly the threshold and
  // still black, while grey 128 gives 32768 and turns white.
  EXPECT_EQ(reduce(Rgb{127, 127, 127}).indexAt(0, 0), 0);
  const Picture white = reduce(Rgb{128, 128, 128});
  EXPECT_EQ(white.indexAt(0, 0), 1);
  EXPECT_EQ(white.palette()[0], Rgb{});
  EXPECT_EQ(white.palette()[1], (Rgb{255, 255, 255}));
  EXPECT_EQ(white.palette()[2], Rgb{});
}

TEST(ColorReduction, FastLookupCacheKeepsTheFirstAnswerOfACell) {
  // (8,0,0) and (15,0,0) share a cell; alone, 8 is nearer entry 0 and 15 entry 1.
  TFastColorLookup first15({Rgb{0, 0, 0}, Rgb{24, 0, 0}});
  EXPECT_EQ(first15.Lookup(15, 0, 0), 1);
  EXPECT_EQ(first15.Lookup(8, 0, 0), 1);
  TFastColorLookup first8({Rgb{0, 0, 0}, Rgb{24, 0, 0}});
  EXPECT_EQ(first8.Lookup(8, 0, 0), 0);
  EXPECT_EQ(first8.Lookup(15, 0, 0), 0);
  // An entry's own cell is claimed by the lowest index of that cell.
  TFastColorLookup shared({Rgb{8, 0, 0}, Rgb{9, 0, 0}});
  // (9, 0, 0) is an exact match for entry 1 and still yields 0.
  EXPECT_EQ(shared.Lookup(9, 0, 0), 0);
  // Ties go to the lowest index.
  TFastColorLookup tie({Rgb{200, 0, 0}, Rgb{100, 0, 0}, Rgb{0, 100, 0}});
  // (50, 50, 0) has squared distance 5000 to both entry 1 and entry 2, and 25000 to entry 0.
  EXPECT_EQ(tie.Lookup(50, 50, 0), 1);
}

TEST(ColorReduction, NearestColorScansSerpentine) {
  // Row 1 is scanned right to left, so (8,0,0) reaches the shared cell first.
  const Picture source = RgbPicture(3, 2, [](int x, int y) {
    if (y == 0) return Rgb{0, 0, 0};
    return x == 0 ? Rgb{15, 0, 0} : x == 2 ? Rgb{8, 0, 0} : Rgb{0, 0, 0};
  });
  TFastColorLookup lookup({Rgb{0, 0, 0}, Rgb{24, 0, 0}});
  Picture out(3, 2, 8);
  MapPicture(source, out, DitherKind::NearestColor, lookup);
  // Scanned left to right, (15, 0, 0) would fill the cell with 1 and the second row would read 1,
  // 0, 1.
  EXPECT_EQ(Indices(out), (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

// Error diffusion with a whole error image, visiting pixels in the given row
// directions; shares that leave the picture are dropped.
struct Share {
  int dx, dy, weight;
};
std::vector<int> DiffuseReference(const Picture& source, PaletteMode mode,
                                  const std::vector<Share>& shares, int divisor, bool serpentine) {
  const int w = source.width(), h = source.height();
  std::vector<int> error(static_cast<std::size_t>(w * h * 3), 0);
  std::vector<int> out(static_cast<std::size_t>(w * h));
  TNetscapeColorLookup web;
  TMonochromeLookup mono;
  for (int y = 0; y < h; ++y) {
    // The direction also mirrors dx below, so a share meant for the next pixel still lands on one
    // not yet visited.
    const int d = (serpentine && y % 2 == 1) ? -1 : 1;
    for (int n = 0; n < w; ++n) {
      const int x = d > 0 ? n : w - 1 - n;
      const Rgb in = source.colorAt(x, y);
      int v[3] = {in.r, in.g, in.b};
      for (int c = 0; c < 3; ++c) {
        // The sums are stored undivided and rounded only on use. The division truncates towards
        // zero, so with divisor 16 a sum of 20 gives 28 / 16 = 1 but -20 gives -12 / 16 = 0.
        v[c] += (error[static_cast<std::size_t>((y * w + x) * 3 + c)] + divisor / 2) / divisor;
        // Clamping comes before the lookup and the error is taken from the clamped value, so
        // whatever was cut off is not passed on.
        v[c] = std::clamp(v[c], 0, 255);
      }
      const auto r = static_cast<std::uint8_t>(v[0]), g = static_cast<std::uint8_t>(v[1]),
                 b = static_cast<std::uint8_t>(v[2]);
      const int index =
          mode == PaletteMode::PaletteWeb216 ? web.Lookup(r, g, b) : mono.Lookup(r, g, b);
      const Rgb p = mode == PaletteMode::PaletteWeb216 ? web.Color(index) : mono.Color(index);
      out[static_cast<std::size_t>(y * w + x)] = index;
      const int err[3] = {v[0] - p.r, v[1] - p.g, v[2] - p.b};
      for (const Share& s : shares) {
        const int tx = x + s.dx * d, ty = y + s.dy;
        if (tx < 0 || tx >= w || ty >= h) continue;
        for (int c = 0; c < 3; ++c)
          error[static_cast<std::size_t>((ty * w + tx) * 3 + c)] += s.weight * err[c];
      }
    }
  }
  return out;
}

// The weights add up to 16, the divisor used with them; those of kStucki add up to 42.
const std::vector<Share> kFloydSteinberg{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
const std::vector<Share> kStucki{{1, 0, 8},  {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4},
                                 {0, 1, 8},  {1, 1, 4}, {2, 1, 2},  {-2, 2, 1},
                                 {-1, 2, 2}, {0, 2, 4}, {1, 2, 2},  {2, 2, 1}};

TEST(ColorReduction, DiffusionSpreadsErrorsInSerpentineOrder) {
  const Picture gradient = RgbPicture(23, 9, [](int x, int y) {
    return Rgb{static_cast<std::uint8_t>(x * 11), static_cast<std::uint8_t>(y * 29 + x),
               static_cast<std::uint8_t>(200 - x * 5)};
  });
  const Picture grey = SolidPicture(17, 6, Rgb{100, 100, 100});
  const Picture column = RgbPicture(1, 12, [](int, int y) {
    return Rgb{static_cast<std::uint8_t>(20 * y), 90, 140};
  });
  struct Case {
    const char* name;
    const Picture* picture;
    PaletteMode mode;
    DitherKind kind;
    const std::vector<Share>* shares;
    int divisor;
  };
  for (const Case& c : {Case{"FS web gradient", &gradient, PaletteMode::PaletteWeb216,
                             DitherKind::DiffuseFloydSteinberg, &kFloydSteinberg, 16},
                        Case{"FS mono grey", &grey, PaletteMode::PaletteMonochrome,
                             DitherKind::DiffuseFloydSteinberg, &kFloydSteinberg, 16},
                        Case{"FS one column", &column, PaletteMode::PaletteWeb216,
                             DitherKind::DiffuseFloydSteinberg, &kFloydSteinberg, 16},
                        Case{"Stucki web gradient", &gradient, PaletteMode::PaletteWeb216,
                             DitherKind::DiffuseStucki, &kStucki, 42},
                        Case{"Stucki mono grey", &grey, PaletteMode::PaletteMonochrome,
                             DitherKind::DiffuseStucki, &kStucki, 42},
                        Case{"Stucki one column", &column, PaletteMode::PaletteMonochrome,
                             DitherKind::DiffuseStucki, &kStucki, 42}}) {
    const std::vector<int> got = Indices(ReducePicture(*c.picture, c.mode, c.kind));
    EXPECT_EQ(got, DiffuseReference(*c.picture, c.mode, *c.shares, c.divisor, true)) << c.name;
    // With one column both scan directions visit the same pixels and sideways shares are dropped,
    // so the two references agree. Elsewhere the left-to-right reference must differ, which shows
    // that the picture can tell the orders apart.
    if (c.picture != &column) {
      EXPECT_NE(got, DiffuseReference(*c.picture, c.mode, *c.shares, c.divisor, false)) << c.name;
    }
  }
}

TEST(ColorReduction, DiffusionOfAPaletteColourIsExact) {
  for (const DitherKind kind : {DitherKind::DiffuseFloydSteinberg, DitherKind::DiffuseStucki}) {
    const Picture out =
        ReducePicture(SolidPicture(9, 7, Rgb{51, 153, 204}), PaletteMode::PaletteWeb216, kind);
    for (const int index : Indices(out)) EXPECT_EQ(index, 36 * 1 + 6 * 3 + 4);
  }
  // Mid grey dithers to a pattern in black and white.
  const Picture dithered = ReducePicture(SolidPicture(8, 8, Rgb{128, 128, 128}),
                                         PaletteMode::PaletteMonochrome, DitherKind::DiffuseStucki);
  const std::vector<int> indices = Indices(dithered);
  const auto whites = std::count(indices.begin(), indices.end(), 1);
  // Grey 128 is about half of 255, so about 32 of the 64 pixels should be white; the margin leaves
  // room for error lost at the edges.
  EXPECT_GT(whites, 24);
  EXPECT_LT(whites, 40);
}

TEST(ColorReduction, OctreeMergesTheNewestNodeOfTheDeepestLevel) {
  // (0,0,0) and (0,0,1) share a level-7 node created before the one of
  // (255,255,254) and (255,255,255); the newer node is merged first.
  TColorQuantizer quantizer(3);
  for (const Rgb c : {Rgb{0, 0, 0}, Rgb{0, 0, 1}, Rgb{255, 255, 254}, Rgb{255, 255, 255}}) {
    quantizer.AddColor(c.r, c.g, c.b);
  }
  EXPECT_EQ(quantizer.LeafCount(), 3);
  // The merged leaf holds the mean rounded down: blue 254 and 255 give 254.
  EXPECT_EQ(quantizer.Palette(),
            (std::vector<Rgb>{Rgb{0, 0, 0}, Rgb{0, 0, 1}, Rgb{255, 255, 254}}));

  // Two colours apart at bit 1 and white: merging climbs to level 6.
  TColorQuantizer two(2);
  for (const Rgb c : {Rgb{0, 0, 0}, Rgb{0, 0, 2}, Rgb{0, 0, 2}, Rgb{255, 255, 255}})
    two.AddColor(c.r, c.g, c.b);
  // 0 and 2 differ above the lowest bit and so share no level-7 node. Their mean counts each added
  // pixel: (0 + 2 + 2) / 3 rounds down to 1.
  EXPECT_EQ(two.Palette(), (std::vector<Rgb>{Rgb{0, 0, 1}, Rgb{255, 255, 255}}));
}

TEST(ColorReduction, OctreePaletteInTreeOrderPaddedWithBlack) {
  const std::vector<Rgb> colors{Rgb{255, 0, 0}, Rgb{0, 0, 255}, Rgb{0, 255, 0}, Rgb{10, 10, 10}};
  const Picture source =
      RgbPicture(4, 2, [&](int x, int) { return colors[static_cast<std::size_t>(x)]; });
  const Picture out =
      ReducePicture(source, PaletteMode::PaletteOctree, DitherKind::NearestColor, 8);
  ASSERT_EQ(out.palette().size(), 256u);
  // Child order by the top bits of (R, G, B): dark 0, blue 1, green 2, red 4.
  EXPECT_EQ(std::vector<Rgb>(out.palette().begin(), out.palette().begin() + 4),
            (std::vector<Rgb>{Rgb{10, 10, 10}, Rgb{0, 0, 255}, Rgb{0, 255, 0}, Rgb{255, 0, 0}}));
  EXPECT_EQ(out.palette()[4], Rgb{});
  EXPECT_EQ(Indices(out), (std::vector<int>{3, 1, 2, 0, 3, 1, 2, 0}));

  const Picture rainbow = RgbPicture(64, 16, [](int x, int y) {
    return Rgb{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 16),
               static_cast<std::uint8_t>(255 - x * 4)};
  });
  const Picture one =
      ReducePicture(rainbow, PaletteMode::PaletteOctree, DitherKind::NearestColor, 1);
  // The last argument is a bit count: 1 allows two colours, and 0 is refused.
  for (const int index : Indices(one)) EXPECT_LT(index, 2);
  EXPECT_THROW(ReducePicture(rainbow, PaletteMode::PaletteOctree, DitherKind::NearestColor, 0),
               std::invalid_argument);
}

TEST(ColorReduction, NoneCopiesAndOtherDepthsAreRead) {
  Picture bgra(2, 1, 32);
  bgra.row(0)[0] = 10;  // B
  bgra.row(0)[1] = 20;  // G
  bgra.row(0)[2] = 30;  // R
  bgra.row(0)[3] = 0;   // alpha
  const Picture copy = ReducePicture(bgra, PaletteMode::PaletteNone, DitherKind::NearestColor);
  EXPECT_EQ(copy.bitsPerPixel(), 24);
  EXPECT_EQ(copy.colorAt(0, 0), (Rgb{30, 20, 10}));
  const Picture before = bgra;
  const Picture reduced =
      ReducePicture(bgra, PaletteMode::PaletteWeb216, DitherKind::DiffuseFloydSteinberg);
  // 30, 20 and 10 are all below 48 and so fall on level 0.
  EXPECT_EQ(reduced.indexAt(0, 0), 0);
  EXPECT_EQ(bgra, before);
  // A picture without columns keeps its height and must not fail.
  EXPECT_EQ(ReducePicture(Picture(0, 3, 24), PaletteMode::PaletteWeb216, DitherKind::DiffuseStucki)
                .height(),
            3);
}

}  // namespace
}  // namespace tarnwick::gif
