/*
 * Checks how TGIFImage turns pictures into indexed frames and draws them back into one picture.
 * The tests build small pictures in memory, pass them to AppendFrame or LoadPicture, then read the
 * colour table, the index bytes and the screen header. Colour reduction happens while a frame is
 * being added, so a test that needs another PaletteMode sets it first.
 */
#include "gif/gif_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gif_decoder.h"
#include "gif_test_util.h"

namespace tarnwick::gif {
namespace {

using testing::IndexedPicture;
using testing::RgbPicture;
using testing::SaveToBytes;
using testing::SolidPicture;
using Strings = std::vector<std::string>;

const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};

TEST(GifImage, NewImageSettings) {
  TGIFImage image;
  EXPECT_EQ(image.PaletteMode, PaletteMode::PaletteWeb216);
  EXPECT_EQ(image.DitherKind, DitherKind::NearestColor);
  EXPECT_EQ(image.PaletteBits, 8);
  EXPECT_EQ(image.CodingMethod, CodingMethod::LzwCoding);
  EXPECT_EQ(image.Count(), 0);
  EXPECT_EQ(image.Header().Width, 0);
  EXPECT_FALSE(image.RenderPicture().has_value());

  // The default is shared by all images and copied when one is constructed. It goes back to 8
  // before the checks so that later tests start from the usual value, and `later` must still hold
  // 4.
  SetDefaultPaletteBits(4);
  TGIFImage later;
  SetDefaultPaletteBits(8);
  EXPECT_EQ(later.PaletteBits, 4);
  EXPECT_EQ(image.PaletteBits, 8);
}

TEST(GifImage, FirstFrameSetsTheScreenSilentlyLargerOnesWarn) {
  TGIFImage image;
  Strings warnings;
  image.OnWarning = [&](const std::string& w) { warnings.push_back(w); };
  EXPECT_EQ(image.AppendFrame(SolidPicture(5, 4, kRed)), 0);
  EXPECT_EQ(image.Header().Width, 5);
  EXPECT_EQ(image.Header().Height, 4);
  EXPECT_TRUE(warnings.empty());

  EXPECT_EQ(image.AppendFrame(SolidPicture(3, 3, kRed)), 1);
  EXPECT_TRUE(warnings.empty());
  // 7x6 exceeds the 5x4 screen in both directions. Each direction gives its own pair of warnings,
  // width first, and the screen still grows to hold the frame.
  EXPECT_EQ(image.AppendFrame(SolidPicture(7, 6, kRed)), 2);
  EXPECT_EQ(warnings, (Strings{"Image width too small for contained frames",
                               "Image exceeds Logical Screen size",
                               "Image height too small for contained frames",
                               "Image exceeds Logical Screen size"}));
  EXPECT_EQ(image.Header().Width, 7);
  EXPECT_EQ(image.Header().Height, 6);
}

TEST(GifImage, TrueColourFrameGetsTheWebPaletteAndBlackPadding) {
  TGIFImage image;
  // Web palette entries step by 51 per channel, with blue fastest: index = 36r + 6g + b for levels
  // 0 to 5. White is 180 + 30 + 5 = 215, and {0, 51, 102} is 6 + 2 = 8.
  image.AppendFrame(RgbPicture(2, 1, [](int x, int) {
    return x == 0 ? Rgb{255, 255, 255} : Rgb{0, 51, 102};
  }));
  const TGIFSubImage& frame = image.Images()[0];
  ASSERT_EQ(frame.ColorMap.Count(), 256);
  EXPECT_EQ(frame.ColorMap[7], (Rgb{0, 51, 51}));
  EXPECT_EQ(frame.ColorMap[215], (Rgb{255, 255, 255}));
  for (int i = 216; i < 256; ++i) EXPECT_EQ(frame.ColorMap[i], Rgb{});
  EXPECT_EQ(testing::Pixels(frame), (std::vector<std::uint8_t>{215, 8}));
  EXPECT_FALSE(frame.ColorMap.Sorted());
}

TEST(GifImage, PalettedPicturesAreTakenAsTheyAre) {
  TGIFImage image;
  // A reducing mode is set on purpose: pictures that already have a palette must bypass it and
  // keep their colours and indices.
  image.PaletteMode = PaletteMode::PaletteMonochrome;
  const Picture eight = IndexedPicture(3, 1, {Rgb{1, 2, 3}, Rgb{4, 5, 6}, Rgb{7, 8, 9}}, {2, 0, 1});
  image.AppendFrame(eight);
  EXPECT_EQ(image.Images()[0].ColorMap.Colors(), eight.palette());
  EXPECT_EQ(testing::Pixels(image.Images()[0]), (std::vector<std::uint8_t>{2, 0, 1}));

  // Widths are chosen so that rows end inside a byte: three 4-bit pixels take 12 bits, ten 1-bit
  // pixels take 10. The second row of `four` runs backwards, so swapped rows would show.
  Picture four(3, 2, 4);
  four.setPalette({kRed, kBlue, Rgb{9, 9, 9}});
  Picture one(10, 1, 1);
  one.setPalette({kRed, kBlue});
  for (int x = 0; x < 3; ++x) {
    four.setIndex(x, 0, x);
    four.setIndex(x, 1, 2 - x);
  }
  for (int x = 0; x < 10; ++x) one.setIndex(x, 0, x % 3 == 0 ? 1 : 0);
  image.AppendFrame(four);
  image.AppendFrame(one);
  EXPECT_EQ(testing::Pixels(image.Images()[1]), (std::vector<std::uint8_t>{0, 1, 2, 2, 1, 0}));
  EXPECT_EQ(image.Images()[1].ColorMap.Count(), 3);
  EXPECT_EQ(testing::Pixels(image.Images()[2]), (std::vector<std::uint8_t>{1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
}

TEST(GifImage, TrueColourWithoutReductionKeepsColoursInOrderOfAppearance) {
  TGIFImage image;
  image.PaletteMode = PaletteMode::PaletteNone;
  image.AppendFrame(RgbPicture(4, 1, [](int x, int) { return x % 2 ? kBlue : Rgb{1, 2, 3}; }));
  EXPECT_EQ(image.Images()[0].ColorMap.Colors(), (std::vector<Rgb>{Rgb{1, 2, 3}, kBlue}));
  EXPECT_EQ(testing::Pixels(image.Images()[0]), (std::vector<std::uint8_t>{0, 1, 0, 1}));

  // One colour too many for a 256-entry table: x = 0 to 255 gives (x, 0, 0), and x = 256 gives (0,
  // 1, 0).
  const Picture many = RgbPicture(257, 1, [](int x, int) {
    return Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8), 0};
  });
  try {
    image.AppendFrame(many);
    FAIL() << "no exception";
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Color table overflow");
  }
  EXPECT_EQ(image.Count(), 1);  // the failed frame is not added
}

TEST(GifImage, EmptyPictureGivesAnEmptyFrame) {
  TGIFImage image;
  image.AppendFrame(SolidPicture(2, 2, kRed));
  EXPECT_EQ(image.AppendFrame(Picture(0, 0, 24)), 1);
  EXPECT_TRUE(image.Images()[1].Empty());
  EXPECT_EQ(image.Images()[1].ColorMap.Count(), 0);
  EXPECT_THROW(image.AppendFrame(std::unique_ptr<TGIFSubImage>()), GIFException);
}

TEST(GifImage, BlackAndWhiteRoundTripThroughLoadAndRender) {
  TGIFImage image;
  image.PaletteMode = PaletteMode::PaletteMonochrome;
  image.AppendFrame(SolidPicture(9, 9, kRed));
  image.AppendFrame(SolidPicture(9, 9, kRed));
  const Picture picture = RgbPicture(6, 3, [](int x, int) {
    return x < 3 ? Rgb{200, 200, 200} : Rgb{20, 20, 20};
  });
  // LoadPicture replaces the two 9x9 frames and shrinks the screen to the new picture, whereas
  // AppendFrame only adds.
  image.LoadPicture(picture);
  EXPECT_EQ(image.Count(), 1);
  EXPECT_EQ(image.Header().Width, 6);
  const auto rendered = image.RenderPicture();
  ASSERT_TRUE(rendered.has_value());
  EXPECT_EQ(rendered->bitsPerPixel(), 8);
  EXPECT_EQ(rendered->width(), 6);
  ASSERT_EQ(rendered->palette().size(), 256u);
  EXPECT_EQ(rendered->palette()[1], (Rgb{255, 255, 255}));
  for (int x = 0; x < 6; ++x) EXPECT_EQ(rendered->indexAt(x, 2), x < 3 ? 1 : 0);
}

TEST(GifImage, RenderWithoutCachedPictureDrawsTheFirstFrameOnTheScreen) {
  TGIFImage image;
  image.AppendFrame(IndexedPicture(2, 1, {kRed, kBlue}, {1, 0}));
  image.Header().Width = 3;
  TGIFSubImage& frame = image.Images()[0];
  // Moves the frame one column right on the widened screen and makes both pixels index 1. Column 0
  // is then uncovered and comes out red, the colour of entry 0.
  frame.SetBounds(1, 0, 2, 1, {1, 1});
  const auto rendered = image.RenderPicture();
  ASSERT_TRUE(rendered.has_value());
  EXPECT_EQ(rendered->width(), 3);
  EXPECT_EQ(rendered->colorAt(0, 0), kRed);
  EXPECT_EQ(rendered->colorAt(1, 0), kBlue);
  EXPECT_EQ(rendered->colorAt(2, 0), kBlue);
}

}  // namespace
}  // namespace tarnwick::gif
