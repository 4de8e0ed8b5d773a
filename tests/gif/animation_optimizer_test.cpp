/*
 * Checks that an optimized GIF shows the same animation as its plain twin and takes no more bytes.
 * Both tests build a moving scene frame by frame, write it once plain and once optimized into a
 * scratch directory, and pass the two paths to one comparison. That comparison decodes each file,
 * paints the frames over one another and compares the full screens, delays and loop count, so a
 * frame may be stored differently as long as it looks the same.
 */
#include "gif/animation_optimizer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gif/streamed_animation.h"
#include "gif_decoder.h"
#include "gif_test_util.h"

namespace tarnwick::gif {
namespace {

using testing::DecodedGif;
using testing::DecodeGifFile;
using testing::RgbPicture;

// Painted pixels use only the low 24 bits, so a pixel that no frame has covered can't equal a real
// colour, black included.
constexpr std::uint32_t kUnset = 0xFF000000u;

// The screen after every frame as giflib decodes the file, one colour per pixel.
struct Played {
  std::vector<std::vector<std::uint32_t>> screens;
  std::vector<int> delays;
  int loopCount = -1;
};

Played Play(const std::filesystem::path& file) {
  const DecodedGif gif = DecodeGifFile(file.string());
  Played played;
  played.loopCount = gif.loopCount;
  std::vector<std::uint32_t> screen(static_cast<std::size_t>(gif.width * gif.height), kUnset);
  for (const auto& frame : gif.frames) {
    // Frames are simply painted over what is there, which is right for disposal 0 and 1; 2 and 3
    // would need the screen cleared or restored after the frame.
    EXPECT_LT(frame.disposal, 2);
    const auto& colors = frame.localColors.empty() ? gif.globalColors : frame.localColors;
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const int index = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
        if (index == frame.transparentIndex) continue;
        const Rgb c = colors.at(static_cast<std::size_t>(index));
        screen[static_cast<std::size_t>((frame.top + y) * gif.width + frame.left + x)] =
            c.r | (c.g << 8) | (c.b << 16);
      }
    }
    played.screens.push_back(screen);
    played.delays.push_back(frame.delay);
  }
  return played;
}

struct Scratch {
  std::filesystem::path path;
  Scratch() {
    std::string name = (std::filesystem::temp_directory_path() / "tarnwick-opt-XXXXXX").string();
    // mkdtemp overwrites the X's in its argument, so it needs the writable buffer of name.
    path = ::mkdtemp(name.data());
  }
  ~Scratch() { std::filesystem::remove_all(path); }
};

// Frame k: a gradient with a block moving right and a speck that blinks.
Picture Scene(int k) {
  return RgbPicture(48, 32, [k](int x, int y) {
    // The block is 12 pixels wide and moves 4 per frame, so at k = 6 it covers x 27 to 38, still
    // inside the 48 columns.
    if (x >= 3 + 4 * k && x < 15 + 4 * k && y >= 6 && y < 18) return Rgb{240, 200, 30};
    if (k % 2 == 1 && x == 40 && y == 28) return Rgb{0, 0, 255};
    if ((x / 6 + y / 6) % 2 == 0) return Rgb{20, 120, 60};
    return Rgb{static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 7), 200};
  });
}

void AddBlocks(TGIFSubImage& frame, int index) {
  if (index == 0) frame.Extensions().Add(std::make_unique<TGIFAppExtNSLoop>(frame));
  auto control = std::make_unique<TGIFGraphicControlExtension>(frame);
  // Each frame gets its own delay, so a lost or swapped frame also shows up in the delay list.
  control->DelayTime = static_cast<std::uint16_t>(5 + index);
  frame.Extensions().Add(std::move(control));
}

void ExpectSamePlay(const std::filesystem::path& plain, const std::filesystem::path& optimized) {
  const Played a = Play(plain);
  const Played b = Play(optimized);
  EXPECT_EQ(a.loopCount, b.loopCount);
  EXPECT_EQ(a.delays, b.delays);
  // Stops here on a count mismatch, since the loop below indexes both lists by the first one's
  // size.
  ASSERT_EQ(a.screens.size(), b.screens.size());
  for (std::size_t i = 0; i < a.screens.size(); ++i) EXPECT_EQ(a.screens[i], b.screens[i]) << "frame " << i;
  EXPECT_LE(std::filesystem::file_size(optimized), std::filesystem::file_size(plain));
}

// The shared-table animation of "General" and "Good", plain and optimized.
TEST(AnimationOptimizer, SharedTableAnimationPlaysTheSameAndIsNotLarger) {
  Scratch scratch;
  for (const DitherKind dither : {DitherKind::NearestColor, DitherKind::DiffuseFloydSteinberg}) {
    for (const bool optimize : {false, true}) {
      TGIFImage image;
      image.DitherKind = dither;
      TStreamedAnimation stream(image, scratch.path);
      for (int k = 0; k < 7; ++k) AddBlocks(stream.Append(Scene(k)), k);
      const auto file = scratch.path / (optimize ? "optimized.gif" : "plain.gif");
      ASSERT_TRUE(stream.WriteToFile(file, optimize));
    }
    ExpectSamePlay(scratch.path / "plain.gif", scratch.path / "optimized.gif");
  }
}

// Frames with tables of their own, as "Best" writes them.
TEST(AnimationOptimizer, LocalTableAnimationPlaysTheSame) {
  Scratch scratch;
  TGIFImage image;
  image.PaletteMode = PaletteMode::PaletteOctree;
  for (int k = 0; k < 6; ++k) AddBlocks(image.Images()[image.AppendFrame(Scene(k))], k);
  image.CompactFrames(CompactSteps::All(), PaletteMode::PaletteNone);
  // The plain file is written after compaction, so the comparison measures WriteOptimized alone.
  image.WriteToFile(scratch.path / "plain.gif");
  WriteOptimized(image, scratch.path / "optimized.gif");
  ExpectSamePlay(scratch.path / "plain.gif", scratch.path / "optimized.gif");
}

}  // namespace
}  // namespace tarnwick::gif
