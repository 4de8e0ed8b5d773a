// Opens an animation written by the unit in gifsicle and ImageMagick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "gif/gif_image.h"
#include "gif_decoder.h"
#include "gif_test_util.h"

namespace tarnwick::gif {
namespace {

// Returns what the command prints, or an empty string if the pipe cannot be opened. The exit
// status is not looked at, so callers judge by the text alone and add 2>&1 to get error messages
// into it.
std::string Output(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string out;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) out += buffer.data();
  return out;
}

// Builds one three-frame animation per test and writes it to a file. image_ stays alive beside the
// file, so the tests compare what each reader reports with the bounds, indices and table size held
// in memory.
class GifTools : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            (std::string("tarnwick_tools_") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
             std::to_string(getpid()) + ".gif");
    // A box moving over a gradient, made and written as the conversion run does.
    for (int f = 0; f < 3; ++f) {
      const Picture picture = testing::RgbPicture(60, 40, [f](int x, int y) {
        // The box is 15 pixels wide and moves by its own width: columns 10 to 24, then 25 to 39,
        // then 40 to 54. The gradient stays within a byte, as x * 4 is at most 236.
        const bool box = x >= 10 + 15 * f && x < 25 + 15 * f && y >= 10 && y < 30;
        return box ? Rgb{0, 255, 0} : Rgb{static_cast<std::uint8_t>(x * 4), 100, 200};
      });
      const int index = image_.AppendFrame(picture);
      TGIFSubImage& frame = image_.Images()[index];
      // The loop block applies to the whole animation, so only the first frame carries it.
      if (index == 0) frame.Extensions().Add(std::make_unique<TGIFAppExtNSLoop>(frame));
      frame.Extensions().Add(std::make_unique<TGIFGraphicControlExtension>(frame)).DelayTime =
          static_cast<std::uint16_t>(10 * (f + 1));
    }
    // Compacting may change frame bounds and pixels, so it runs before the shared table is built
    // from the frames. Expected sizes are therefore read from image_ and not assumed to be 60x40.
    image_.CompactFrames(CompactSteps::All(), PaletteMode::PaletteNone);
    image_.BuildSharedColorTable();
    image_.WriteToFile(path_);
  }
  void TearDown() override { std::filesystem::remove(path_); }

  static void SkipWithout(const char* tool) {
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << tool << " is not installed";
  }

  TGIFImage image_;
  std::filesystem::path path_;
};

TEST_F(GifTools, GiflibSeesFramesDelaysLoopAndTable) {
  ASSERT_EQ(image_.Count(), 3);
  const auto decoded = testing::DecodeGifFile(path_.string());
  EXPECT_EQ(decoded.version, "89a");
  // 0 means repeat forever; the decoder would give -1 if the loop block were absent.
  EXPECT_EQ(decoded.loopCount, 0);
  ASSERT_EQ(decoded.frames.size(), 3u);
  for (int f = 0; f < 3; ++f) {
    const auto& frame = decoded.frames[static_cast<std::size_t>(f)];
    EXPECT_EQ(frame.delay, 10 * (f + 1));
    EXPECT_EQ(frame.width, image_.Images()[f].Width());
    EXPECT_EQ(frame.pixels, testing::Pixels(image_.Images()[f]));
  }
  // The stored table is padded to a power of two, so it is compared with 2^BitsPerPixel and not
  // with the colour count.
  EXPECT_EQ(decoded.globalColors.size(), std::size_t{1} << image_.GlobalColorMap().BitsPerPixel());
}

TEST_F(GifTools, GifsicleInfo) {
  SkipWithout("/usr/bin/gifsicle");
  const std::string info = Output("/usr/bin/gifsicle --info '" + path_.string() + "' 2>&1");
  EXPECT_NE(info.find("3 images"), std::string::npos) << info;
  EXPECT_NE(info.find("logical screen 60x40"), std::string::npos) << info;
  EXPECT_NE(info.find("global color table [" +
                      std::to_string(1 << image_.GlobalColorMap().BitsPerPixel()) + "]"),
            std::string::npos)
      << info;
  EXPECT_NE(info.find("loop forever"), std::string::npos) << info;
  for (int f = 0; f < 3; ++f) {
    const TGIFSubImage& frame = image_.Images()[f];
    std::string line = "+ image #" + std::to_string(f) + " " + std::to_string(frame.Width()) + "x" +
                       std::to_string(frame.Height());
    // gifsicle prints a position only for frames that do not start at the top left corner.
    if (frame.Left() != 0 || frame.Top() != 0) {
      line += " at " + std::to_string(frame.Left()) + "," + std::to_string(frame.Top());
    }
    EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
    // Delays are in hundredths of a second: frame 1 has 20, printed as 0.20s.
    EXPECT_NE(info.find("delay 0." + std::to_string(f + 1) + "0s"), std::string::npos) << info;
  }
  EXPECT_EQ(info.find("local color table"), std::string::npos) << info;
}

TEST_F(GifTools, ImageMagickIdentify) {
  SkipWithout("/usr/bin/identify");
  // Asks for canvas size, frame size, signed offsets and delay. The bar separates the frames,
  // since identify adds nothing between them.
  const std::string frames =
      Output("/usr/bin/identify -format '%W %H %w %h %X %Y %T|' '" + path_.string() + "' 2>&1");
  std::string expected;
  for (int f = 0; f < 3; ++f) {
    const TGIFSubImage& frame = image_.Images()[f];
    expected += "60 40 " + std::to_string(frame.Width()) + " " + std::to_string(frame.Height()) +
                " +" + std::to_string(frame.Left()) + " +" + std::to_string(frame.Top()) + " " +
                std::to_string(10 * (f + 1)) + "|";
  }
  EXPECT_EQ(frames, expected);
  const std::string verbose = Output("/usr/bin/identify -verbose '" + path_.string() + "' 2>&1");
  EXPECT_NE(verbose.find("Iterations: 0"), std::string::npos);
}

}  // namespace
}  // namespace tarnwick::gif
