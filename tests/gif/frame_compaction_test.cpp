/*
 * Checks CompactFrames, which shrinks an animation in place without changing what a viewer sees. A
 * test builds an image from small indexed pictures, runs all steps or a chosen few, and inspects
 * frame count, rectangle, colour table and extension blocks. Where the visible result matters, the
 * image is also saved, decoded again and replayed, and the screens are compared with those
 * computed from the source pictures. The steps lean on one another: hiding marks unchanged pixels
 * as transparent, cropping trims the rectangle to the rest, and a frame with nothing left is
 * removed and hands its delay to the one before.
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
using testing::SaveToBytes;
using Bytes = std::vector<std::uint8_t>;

const std::vector<Rgb> kPalette{Rgb{10, 0, 0}, Rgb{0, 20, 0}, Rgb{0, 0, 30}, Rgb{40, 40, 0}};

// Appends the pictures as the conversion run does: a looping extension on
// frame 0, then a graphic control extension with the delay on every frame.
void AppendFrames(TGIFImage& image, const std::vector<Picture>& pictures, std::vector<int> delays) {
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const int index = image.AppendFrame(pictures[i]);
    TGIFSubImage& frame = image.Images()[index];
    if (index == 0) frame.Extensions().Add(std::make_unique<TGIFAppExtNSLoop>(frame));
    auto& control = frame.Extensions().Add(std::make_unique<TGIFGraphicControlExtension>(frame));
    // A single delay serves all frames; otherwise there must be one per picture.
    control.DelayTime = static_cast<std::uint16_t>(delays.size() == 1 ? delays[0] : delays[i]);
  }
}

struct Shown {
  std::vector<Rgb> screen;
  int delay;
  // Both members are compared, so a merged frame with the wrong total delay fails as well.
  friend bool operator==(const Shown&, const Shown&) = default;
};

// What a viewer shows, frame after frame, from the decoded file.
std::vector<Shown> Play(const testing::DecodedGif& gif) {
  std::vector<Shown> shown;
  std::vector<Rgb> screen(static_cast<std::size_t>(gif.width * gif.height));
  // Disposal is not looked at: this replay fits files whose frames stay on the screen until
  // painted over.
  for (const auto& f : gif.frames) {
    const auto& colors = f.localColors.empty() ? gif.globalColors : f.localColors;
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) {
        const int index = f.pixels[static_cast<std::size_t>(y * f.width + x)];
        if (index == f.transparentIndex) continue;
        screen[static_cast<std::size_t>((f.top + y) * gif.width + f.left + x)] =
            colors.at(static_cast<std::size_t>(index));
      }
    }
    shown.push_back({screen, f.delay});
  }
  return shown;
}

// The pictures with their delays, equal neighbours merged.
std::vector<Shown> Expected(const std::vector<Picture>& pictures, const std::vector<int>& delays) {
  std::vector<Shown> out;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    std::vector<Rgb> screen;
    for (int y = 0; y < pictures[i].height(); ++y) {
      for (int x = 0; x < pictures[i].width(); ++x) screen.push_back(pictures[i].colorAt(x, y));
    }
    const int delay = delays.size() == 1 ? delays[0] : delays[i];
    // Only the frame just before is checked: A, B, A stays three entries, while A, A, B with
    // delays 10, 20, 30 becomes A for 30 and B for 30.
    if (!out.empty() && out.back().screen == screen) {
      out.back().delay += delay;
    } else {
      out.push_back({screen, delay});
    }
  }
  return out;
}

Picture Frame4x3(const Bytes& indices, std::vector<Rgb> palette = kPalette) {
  return IndexedPicture(4, 3, std::move(palette), indices);
}

const Bytes kA{0, 0, 1, 1,  //
               0, 0, 1, 1,  //
               2, 2, 3, 3};
const Bytes kB{0, 0, 1, 1,   //
               0, 3, 3, 1,   //
               2, 2, 0, 3};  // differs from A in (1,1), (2,1) and (2,2)

TEST(CompactFrames, RepeatedFrameIsRemovedAndChangedFrameCropped) {
  const std::vector<Picture> pictures{Frame4x3(kA), Frame4x3(kA), Frame4x3(kB)};
  TGIFImage image;
  AppendFrames(image, pictures, {10, 20, 30});
  image.CompactFrames(CompactSteps::All(), PaletteMode::PaletteNone);

  ASSERT_EQ(image.Count(), 2);
  EXPECT_EQ(image.Images()[0].GraphicControlExtension()->DelayTime, 30);
  const TGIFSubImage& changed = image.Images()[1];
  // The changed pixels (1,1), (2,1) and (2,2) span columns 1 to 2 and rows 1 to 2.
  EXPECT_EQ(changed.Left(), 1);
  EXPECT_EQ(changed.Top(), 1);
  EXPECT_EQ(changed.Width(), 2);
  EXPECT_EQ(changed.Height(), 2);
  ASSERT_TRUE(changed.Transparent());
  const int t = changed.GraphicControlExtension()->TransparentColorIndex();
  // Inside the rectangle (1,2) is unchanged (index 2 in A and B) and hidden.
  EXPECT_EQ(changed.Pixel(0, 1), t);
  EXPECT_EQ(changed.ColorMap[t], Rgb{});

  const auto decoded = DecodeGif(SaveToBytes(image));
  EXPECT_EQ(decoded.loopCount, 0);
  EXPECT_EQ(Play(decoded), Expected(pictures, {10, 20, 30}));
}

TEST(CompactFrames, OpaqueChangeStaysWholeAndItsRepeatIsMerged) {
  Bytes allDifferent(12);
  // Adding 1 modulo 4 changes every index, so no pixel can be hidden and the change spans the
  // whole frame.
  for (std::size_t i = 0; i < 12; ++i) allDifferent[i] = static_cast<std::uint8_t>((kA[i] + 1) % 4);
  const std::vector<Picture> pictures{Frame4x3(kA), Frame4x3(allDifferent), Frame4x3(allDifferent)};
  TGIFImage image;
  AppendFrames(image, pictures, {10, 20, 30});
  image.CompactFrames(CompactSteps::All(), PaletteMode::PaletteNone);

  ASSERT_EQ(image.Count(), 2);
  const TGIFSubImage& second = image.Images()[1];
  EXPECT_FALSE(second.Transparent());
  EXPECT_EQ(second.Width(), 4);
  EXPECT_EQ(second.Height(), 3);
  EXPECT_EQ(second.ColorMap.Count(), 4);  // no transparent colour appended
  EXPECT_EQ(second.GraphicControlExtension()->DelayTime, 50);
  EXPECT_EQ(Play(DecodeGif(SaveToBytes(image))), Expected(pictures, {10, 20, 30}));
}

TEST(CompactFrames, IdenticalFramesLeaveOneFrameWithoutExtensions) {
  TGIFImage image;
  AppendFrames(image, {Frame4x3(kA), Frame4x3(kA), Frame4x3(kA)}, {10});
  image.CompactFrames(CompactSteps::All(), PaletteMode::PaletteNone);
  ASSERT_EQ(image.Count(), 1);
  // A lone frame has nothing to loop to or wait for, so the looping extension goes along with the
  // control block.
  EXPECT_EQ(image.Images()[0].Extensions().Count(), 0);
  EXPECT_EQ(image.Images()[0].GraphicControlExtension(), nullptr);
  const auto decoded = DecodeGif(SaveToBytes(image));
  EXPECT_EQ(decoded.loopCount, -1);
  EXPECT_FALSE(decoded.frames[0].hasControl);
}

TEST(CompactFrames, FullTableCannotTakeATransparentColour) {
  std::vector<Rgb> full(256);
  for (std::size_t i = 0; i < 256; ++i) full[i] = Rgb{static_cast<std::uint8_t>(i), 1, 2};
  Bytes a(12), b(12);
  for (std::size_t i = 0; i < 12; ++i) {
    a[i] = static_cast<std::uint8_t>(i * 20);
    b[i] = static_cast<std::uint8_t>(i == 5 ? 255 : i * 20);
  }
  // Each frame uses all 256 entries when counted, so sorting keeps them all.
  const auto frameOf = [&](const Bytes& head) {
    Bytes pixels(256 * 2);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 256);
    // Only the first row is overwritten; the second still holds 0 to 255, which keeps every entry
    // in use.
    for (std::size_t i = 0; i < 12; ++i) pixels[i] = head[i];
    return IndexedPicture(256, 2, full, pixels);
  };
  TGIFImage image;
  AppendFrames(image, {frameOf(a), frameOf(b)}, {10});
  image.CompactFrames(CompactSteps::All(), PaletteMode::PaletteNone);
  ASSERT_EQ(image.Count(), 2);
  // One pixel differs, 100 against 255 at i = 5. With no free entry for a transparent colour, the
  // frame is not cropped to that pixel either and keeps its 256 columns.
  EXPECT_FALSE(image.Images()[1].Transparent());
  EXPECT_EQ(image.Images()[1].Width(), 256);
  EXPECT_EQ(image.Images()[1].ColorMap.Count(), 256);
}

TEST(CompactFrames, ZeroDelayDropsControlBlocksOfOpaqueFramesOnly) {
  Bytes allDifferent(12);
  for (std::size_t i = 0; i < 12; ++i) allDifferent[i] = static_cast<std::uint8_t>((kA[i] + 1) % 4);
  TGIFImage image;
  AppendFrames(image, {Frame4x3(kA), Frame4x3(allDifferent), Frame4x3(kB)}, {0});
  image.CompactFrames(CompactSteps::All(), PaletteMode::PaletteNone);
  ASSERT_EQ(image.Count(), 3);
  // With no delay and no transparency the block carries nothing, so it is dropped.
  EXPECT_EQ(image.Images()[0].GraphicControlExtension(), nullptr);
  EXPECT_EQ(image.Images()[0].Extensions().Count(), 1);  // the looping extension stays on frame 0
  EXPECT_EQ(image.Images()[1].GraphicControlExtension(), nullptr);
  // B equals the frame before it only in (2,2), where both have index 0. That one hidden pixel
  // makes the frame transparent, and the transparent index lives in the control block, so the
  // block must stay despite the zero delay.
  ASSERT_NE(image.Images()[2].GraphicControlExtension(), nullptr);
  EXPECT_TRUE(image.Images()[2].Transparent());
}

TEST(CompactFrames, SortingEqualCountsFollowsTheQuicksort) {
  // Five colours used once each: the sort's order of equal keys is 3 4 2 0 1.
  const std::vector<Rgb> palette{Rgb{1, 0, 0}, Rgb{2, 0, 0}, Rgb{3, 0, 0}, Rgb{4, 0, 0},
                                 Rgb{5, 0, 0}};
  TGIFImage image;
  image.AppendFrame(IndexedPicture(5, 1, palette, {0, 1, 2, 3, 4}));
  image.CompactFrames({CompactStep::SortColorTables}, PaletteMode::PaletteNone);
  const TGIFSubImage& frame = image.Images()[0];
  EXPECT_TRUE(frame.ColorMap.Sorted());
  // A stable sort would keep 0 1 2 3 4 and fail here, so changing the sort algorithm changes the
  // tables.
  EXPECT_EQ(frame.ColorMap.Colors(),
            (std::vector<Rgb>{palette[3], palette[4], palette[2], palette[0], palette[1]}));
  // Old index 0 moves to place 3, 1 to 4, 2 stays, 3 to 0 and 4 to 1; this renumbering happens to
  // read the same as the colour order.
  EXPECT_EQ(testing::Pixels(frame), (Bytes{3, 4, 2, 0, 1}));
}

TEST(CompactFrames, SortingByUseDropsUnusedUnlessAlreadyInOrder) {
  const std::vector<Rgb> palette{Rgb{1, 0, 0}, Rgb{2, 0, 0}, Rgb{3, 0, 0}, Rgb{4, 0, 0}};
  TGIFImage image;
  image.AppendFrame(IndexedPicture(4, 1, palette, {2, 2, 2, 0}));        // 1 and 3 unused
  image.AppendFrame(IndexedPicture(6, 1, palette, {0, 0, 0, 1, 1, 2}));  // in use order; 3 unused
  image.Images()[1].Extensions().Add(
      std::make_unique<TGIFGraphicControlExtension>(image.Images()[1]));
  image.Images()[1].GraphicControlExtension()->SetTransparent(true);
  image.Images()[1].GraphicControlExtension()->SetTransparentColorIndex(1);
  image.CompactFrames({CompactStep::SortColorTables}, PaletteMode::PaletteNone);

  // Index 2 is used three times and 0 once, so they become 0 and 1, and the unused 1 and 3
  // disappear.
  EXPECT_EQ(image.Images()[0].ColorMap.Colors(), (std::vector<Rgb>{palette[2], palette[0]}));
  EXPECT_EQ(testing::Pixels(image.Images()[0]), (Bytes{0, 0, 0, 1}));
  // The use counts 3, 2, 1, 0 already fall, so the table is only marked as sorted. The unused
  // fourth colour stays and no index moves, so transparent index 1 remains right.
  EXPECT_EQ(image.Images()[1].ColorMap.Count(), 4);
  EXPECT_TRUE(image.Images()[1].ColorMap.Sorted());
  EXPECT_EQ(image.Images()[1].GraphicControlExtension()->TransparentColorIndex(), 1);
}

TEST(CompactFrames, HandedOnDelaysSaturate) {
  TGIFImage image;
  AppendFrames(image, {Frame4x3(kA), Frame4x3(kA), Frame4x3(kA)}, {65000, 400, 300});
  // Two steps are named rather than All(), which would strip the control block from a single
  // frame.
  image.CompactFrames({CompactStep::HideUnchanged, CompactStep::CropToChange},
                      PaletteMode::PaletteNone);
  ASSERT_EQ(image.Count(), 1);
  // 65000 + 400 + 300 = 65700 exceeds the 16-bit field, so the sum stops at 65535 instead of
  // wrapping to 164.
  EXPECT_EQ(image.Images()[0].GraphicControlExtension()->DelayTime, 65535);
}

TEST(CompactFrames, DropRedundantClearsUnusedTransparencyAndDisposalAndPassiveBlocks) {
  TGIFImage image;
  AppendFrames(image, {Frame4x3(kA), Frame4x3(kB)}, {10});
  TGIFSubImage& first = image.Images()[0];
  first.GraphicControlExtension()->SetDisposal(2);
  first.GraphicControlExtension()->SetTransparent(true);
  first.GraphicControlExtension()->SetTransparentColorIndex(3);
  TGIFSubImage& second = image.Images()[1];
  second.Extensions().Add(std::make_unique<TGIFCommentExtension>(second, "made by hand"));
  second.Extensions().Add(std::make_unique<TGIFAppExtNSLoop>(second));
  second.Extensions().Add(std::make_unique<TGIFUnknownAppExtension>(
      second, std::array<std::uint8_t, 11>{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', '1', '.', '0'},
      Bytes{1, 2}));
  image.CompactFrames({CompactStep::DropRedundant}, PaletteMode::PaletteNone);

  EXPECT_EQ(first.GraphicControlExtension()->Disposal(), 0);  // frame 1 covers it and is opaque
  EXPECT_TRUE(first.Transparent());                           // index 3 is used
  // The comment, the unknown application block and the looping extension on a frame other than the
  // first are gone.
  ASSERT_EQ(second.Extensions().Count(), 1);
  EXPECT_EQ(&second.Extensions()[0], second.GraphicControlExtension());

  first.GraphicControlExtension()->SetTransparentColorIndex(0);
  // Now no pixel uses index 0, so the transparency flag has nothing to act on.
  std::fill(first.Data().begin(), first.Data().end(), 1);
  image.CompactFrames({CompactStep::DropRedundant}, PaletteMode::PaletteNone);
  EXPECT_FALSE(first.Transparent());
}

TEST(CompactFrames, HidingLooksPastRestoreToPreviousFrames) {
  // Frame 1 restores to the previous frame afterwards, so frame 2 is compared
  // with frame 0, which it equals: it is hidden entirely and removed.
  TGIFImage image;
  AppendFrames(image, {Frame4x3(kA), Frame4x3(kB), Frame4x3(kA)}, {10, 20, 30});
  image.Images()[1].GraphicControlExtension()->SetDisposal(3);
  TGIFGraphicControlExtension& last = *image.Images()[2].GraphicControlExtension();
  last.SetTransparent(true);  // keeps frame 1's disposal
  // A's pixels use index 3, so DropRedundant leaves the flag set. Were this frame opaque, it would
  // cover frame 1 completely and frame 1's disposal would be cleared, as in the test above.
  last.SetTransparentColorIndex(3);
  image.CompactFrames(
      {CompactStep::DropRedundant, CompactStep::HideUnchanged, CompactStep::CropToChange},
      PaletteMode::PaletteNone);
  ASSERT_EQ(image.Count(), 2);
  EXPECT_EQ(image.Images()[1].GraphicControlExtension()->Disposal(), 3);
  // The removed frame 2 hands its 30 to frame 1, which had 20.
  EXPECT_EQ(image.Images()[1].GraphicControlExtension()->DelayTime, 50);
}

TEST(CompactFrames, LimitColorsAloneChecksTheReductionMode) {
  TGIFImage image;
  image.AppendFrame(Frame4x3(kA));
  EXPECT_NO_THROW(image.CompactFrames({CompactStep::LimitColors}, PaletteMode::PaletteNone));
  try {
    // Run alone, LimitColors rejects an unknown mode even for a table of four colours.
    image.CompactFrames({CompactStep::LimitColors}, static_cast<PaletteMode>(42));
    FAIL() << "no exception";
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Invalid reduction method");
  }
  // Together with the other steps the same mode value is accepted for this image.
  EXPECT_NO_THROW(image.CompactFrames(CompactSteps::All(), static_cast<PaletteMode>(42)));
  TGIFImage empty;
  EXPECT_NO_THROW(empty.CompactFrames(CompactSteps::All(), PaletteMode::PaletteNone));
}

}  // namespace
}  // namespace tarnwick::gif
