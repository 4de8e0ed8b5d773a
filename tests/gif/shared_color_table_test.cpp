/*
 * Builds small GIF images whose pixel use is known, merges the frames' colour tables into one
 * global table and checks the result. The checks look at the order of the table, the renumbered
 * pixels and the transparency settings; two tests also save the image and decode it again. The
 * order of calls matters: frames are appended and given their control blocks first, compaction
 * comes next where it is used, and BuildSharedColorTable runs last, since it renumbers the pixels
 * the frames hold by then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gif/gif_image.h"
#include "gif_decoder.h"
#include "gif_test_util.h"

namespace tarnwick::gif {
namespace {

using testing::DecodeGif;
using testing::IndexedPicture;
using testing::RgbPicture;
using testing::SaveToBytes;
using Bytes = std::vector<std::uint8_t>;

const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};

TEST(SharedColorTable, DuplicatesMergeAndTheTableFollowsTotalUse) {
  TGIFImage image;
  image.AppendFrame(IndexedPicture(4, 1, {kRed, kGreen}, {0, 0, 1, 0}));
  image.AppendFrame(IndexedPicture(3, 1, {kGreen, kBlue}, {0, 1, 0}));
  image.BuildSharedColorTable();

  // Red and green are both used three times; the sort puts red first.
  EXPECT_EQ(image.GlobalColorMap().Colors(), (std::vector<Rgb>{kRed, kGreen, kBlue}));
  EXPECT_TRUE(image.GlobalColorMap().Sorted());
  EXPECT_TRUE(image.Images()[0].ColorMap.Empty());
  EXPECT_TRUE(image.Images()[1].ColorMap.Empty());
  EXPECT_EQ(testing::Pixels(image.Images()[0]), (Bytes{0, 0, 1, 0}));
  // Frame 1 had green at 0 and blue at 1. In the shared table they sit at 1 and 2, so 0, 1, 0
  // turns into 1, 2, 1.
  EXPECT_EQ(testing::Pixels(image.Images()[1]), (Bytes{1, 2, 1}));

  const auto decoded = DecodeGif(SaveToBytes(image));
  // A GIF colour table holds a power of two of entries, so three colours are written as four and
  // the last one is filled with black.
  EXPECT_EQ(decoded.globalColors, (std::vector<Rgb>{kRed, kGreen, kBlue, Rgb{}}));
  EXPECT_TRUE(decoded.frames[1].localColors.empty());
}

TEST(SharedColorTable, TransparencyGetsTheLastEntryInBlack) {
  TGIFImage image;
  image.AppendFrame(IndexedPicture(3, 1, {kRed, kGreen, kBlue}, {2, 2, 1}));
  image.AppendFrame(IndexedPicture(3, 1, {kBlue, kRed, Rgb{9, 9, 9}}, {0, 2, 2}));
  image.AppendFrame(IndexedPicture(2, 1, {kBlue, kGreen}, {0, 0}));
  for (const int f : {1, 2}) {
    TGIFSubImage& frame = image.Images()[f];
    auto& control = frame.Extensions().Add(std::make_unique<TGIFGraphicControlExtension>(frame));
    control.SetTransparent(true);
    // Frame 1 has two pixels with its transparent index 2; frame 2 has no pixel with its
    // transparent index 1.
    control.SetTransparentColorIndex(f == 1 ? 2 : 1);
  }
  // Red stands in two of the tables but no pixel uses it, and 9, 9, 9 is reached only through the
  // transparent index, so neither gets an entry.
  image.BuildSharedColorTable();

  // Blue 3, green 1; index 2 of frame 1 is transparent, frame 2 never shows
  // its transparent index and loses its transparency.
  EXPECT_EQ(image.GlobalColorMap().Colors(), (std::vector<Rgb>{kBlue, kGreen, Rgb{}}));
  EXPECT_EQ(testing::Pixels(image.Images()[0]), (Bytes{0, 0, 1}));
  EXPECT_EQ(testing::Pixels(image.Images()[1]), (Bytes{0, 2, 2}));
  EXPECT_EQ(image.Images()[1].GraphicControlExtension()->TransparentColorIndex(), 2);
  EXPECT_FALSE(image.Images()[2].Transparent());
  // The old index 1 is reset along with the flag; left alone, it would name green in the shared
  // table.
  EXPECT_EQ(image.Images()[2].GraphicControlExtension()->TransparentColorIndex(), 0);
}

TEST(SharedColorTable, IndexOutsideItsTableWarnsAndCountsAsZero) {
  TGIFImage image;
  std::vector<std::string> warnings;
  image.OnWarning = [&](const std::string& w) { warnings.push_back(w); };
  image.AppendFrame(IndexedPicture(3, 1, {kRed, kGreen}, {1, 1, 0}));
  // The table has two entries, so 7 is out of range and counts as index 0, red. That makes two
  // uses of green and one of red, which puts green first.
  image.Images()[0].Data()[2] = 7;
  image.BuildSharedColorTable();
  EXPECT_EQ(warnings, std::vector<std::string>{"Color not in color table"});
  EXPECT_EQ(image.GlobalColorMap().Colors(), (std::vector<Rgb>{kGreen, kRed}));
  EXPECT_EQ(testing::Pixels(image.Images()[0]), (Bytes{0, 0, 1}));
}

TEST(SharedColorTable, WebPaletteAnimationKeepsItsLookAfterCompaction) {
  std::vector<Picture> pictures;
  for (int f = 0; f < 4; ++f) {
    pictures.push_back(RgbPicture(40, 30, [f](int x, int y) {
      // The box is 10 pixels wide and moves 6 to the right each frame: columns 5 to 14 in frame 0,
      // 23 to 32 in frame 3, still inside the 40 columns.
      const bool box = x >= 5 + 6 * f && x < 15 + 6 * f && y >= 8 && y < 20;
      return box ? Rgb{255, 204, 0}
                 : Rgb{static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 8), 102};
    }));
  }
  TGIFImage image;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const int index = image.AppendFrame(pictures[i]);
    TGIFSubImage& frame = image.Images()[index];
    frame.Extensions().Add(std::make_unique<TGIFGraphicControlExtension>(frame)).DelayTime = 10;
  }
  // The frames as reduced, to compare what a viewer shows at the end.
  std::vector<std::vector<Rgb>> reduced;
  // Must come before the two calls below, while each frame still holds its full picture and its
  // own table; the shared table empties the local ones.
  for (int i = 0; i < image.Count(); ++i) {
    std::vector<Rgb> screen;
    for (const std::uint8_t p : image.Images()[i].Data())
      screen.push_back(image.Images()[i].ColorMap[p]);
    reduced.push_back(screen);
  }
  image.CompactFrames(CompactSteps::All(), PaletteMode::PaletteNone);
  image.BuildSharedColorTable();

  const auto decoded = DecodeGif(SaveToBytes(image));
  // Has to stop the test on failure, because the loop below uses the frame number as an index into
  // the four entries of reduced.
  ASSERT_EQ(decoded.frames.size(), 4u);
  const auto& table = decoded.globalColors;
  EXPECT_EQ(table.at(image.GlobalColorMap().Count() - 1), Rgb{});  // transparent entry last
  // Plays the file as a viewer would. The screen carries over from frame to frame, so a
  // transparent pixel keeps the colour drawn there before.
  std::vector<Rgb> screen(40 * 30);
  for (std::size_t f = 0; f < decoded.frames.size(); ++f) {
    const auto& frame = decoded.frames[f];
    EXPECT_TRUE(frame.localColors.empty());
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const int index = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
        if (index != frame.transparentIndex)
          screen[static_cast<std::size_t>((frame.top + y) * 40 + frame.left + x)] =
              table.at(static_cast<std::size_t>(index));
      }
    }
    EXPECT_EQ(screen, reduced[f]) << "frame " << f;
  }
}

}  // namespace
}  // namespace tarnwick::gif
