/*
 * Compares TStreamedAnimation, which takes pictures one at a time and keeps the frames in a file,
 * with a TGIFImage that holds every frame and is compacted in one go: the same pictures must give
 * the same bytes. Other tests cover an animation without frames, the life of the frame file and a
 * frame that is refused. The caller adds extension blocks to the frame that Append returns, so
 * they must be in place before the next Append or WriteToFile. Scratch is declared ahead of the
 * stream in each test, so the folder goes last.
 */
#include "gif/streamed_animation.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gif_test_util.h"

namespace tarnwick::gif {
namespace {

using testing::RgbPicture;
using testing::SaveToBytes;

struct Scratch {
  std::filesystem::path path;
  Scratch() {
    // mkdtemp replaces the six X characters in place, so the pattern needs a string that can be
    // written to; path keeps its own copy of the result.
    std::string name = (std::filesystem::temp_directory_path() / "tarnwick-stream-XXXXXX").string();
    path = ::mkdtemp(name.data());
  }
  ~Scratch() { std::filesystem::remove_all(path); }
};

// Frame k of a small movie: a gradient with a block that moves `step` pixels a frame.
Picture MovingBlock(int k, int step, int shade = 0) {
  // With step 0 the block stays at columns 4 to 13 in every frame. shade alters only its blue
  // value: 20 without it, 120 for a shade of 100.
  return RgbPicture(40, 30, [=](int x, int y) {
    const bool block = x >= 4 + k * step && x < 14 + k * step && y >= 8 && y < 20;
    if (block) return Rgb{250, 200, static_cast<std::uint8_t>(20 + shade)};
    return Rgb{static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 8), 90};
  });
}

// Used for the whole image and for the streamed one, since the files can match byte for byte only
// if the blocks have the same content and order.
void AddBlocks(TGIFSubImage& frame, int index, std::uint16_t delay) {
  // The loop setting applies to the whole animation, so it is written once, ahead of the first
  // frame's control block.
  if (index == 0) frame.Extensions().Add(std::make_unique<TGIFAppExtNSLoop>(frame));
  auto control = std::make_unique<TGIFGraphicControlExtension>(frame);
  control->DelayTime = delay;
  frame.Extensions().Add(std::move(control));
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  // The streambuf iterators deliver every byte as it stands, white space included. A file that
  // cannot be opened gives an empty vector.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Case {
  const char* name;
  std::vector<Picture> pictures;
  std::uint16_t delay;
};

std::vector<Case> Cases() {
  const Picture a = MovingBlock(0, 0);
  const Picture b = MovingBlock(0, 0, 100);  // the block changes colour only
  const Picture c = RgbPicture(40, 30, [](int x, int y) {
    return Rgb{static_cast<std::uint8_t>(255 - x * 6), static_cast<std::uint8_t>(y * 3), 10};
  });
  std::vector<Picture> moving;
  for (int k = 0; k < 6; ++k) moving.push_back(MovingBlock(k, 3));
  // GIF stores a delay in 16 bits. In the 40000 case two equal frames merged into one would need a
  // delay of 80000, above the limit of 65535, so repeats cannot simply be added up there.
  return {
      {"repeat then change", {a, a, b}, 10},
      {"all different then repeat", {a, c, c}, 10},
      {"all the same", {a, a, a, a}, 7},
      {"moving block", moving, 5},
      {"moving block without delay", moving, 0},
      {"change in a rectangle without delay", {a, b, a, b}, 0},
      {"repeats past the delay limit", {a, a, a, b}, 40000},
      {"one picture", {c}, 10},
  };
}

// The streamed file equals the one made with every frame in memory.
TEST(StreamedAnimation, WritesTheBytesOfTheWholeImageCompaction) {
  Scratch scratch;
  for (const DitherKind dither : {DitherKind::NearestColor, DitherKind::DiffuseFloydSteinberg}) {
    for (const Case& c : Cases()) {
      SCOPED_TRACE(c.name);
      TGIFImage whole;
      // Set before the first AppendFrame, as colours are reduced while a frame is appended.
      whole.DitherKind = dither;
      for (std::size_t k = 0; k < c.pictures.size(); ++k) {
        const int index = whole.AppendFrame(c.pictures[k]);
        AddBlocks(whole.Images()[index], index, c.delay);
      }
      whole.CompactFrames(CompactSteps::All(), PaletteMode::PaletteNone);
      whole.BuildSharedColorTable();

      TGIFImage image;
      image.DitherKind = dither;
      TStreamedAnimation stream(image, scratch.path);
      for (std::size_t k = 0; k < c.pictures.size(); ++k) {
        AddBlocks(stream.Append(c.pictures[k]), static_cast<int>(k), c.delay);
      }
      const auto file = scratch.path / "out.gif";
      // All cases share one out.gif, so a failed write must end the test here; otherwise the file
      // of the case before would be compared.
      ASSERT_TRUE(stream.WriteToFile(file));
      EXPECT_EQ(ReadFile(file), SaveToBytes(whole));
    }
  }
}

TEST(StreamedAnimation, NothingIsWrittenWithoutFrames) {
  Scratch scratch;
  TGIFImage image;
  TStreamedAnimation stream(image, scratch.path);
  EXPECT_FALSE(stream.WriteToFile(scratch.path / "out.gif"));
  EXPECT_FALSE(std::filesystem::exists(scratch.path / "out.gif"));
}

// Open descriptors of this process that point into the folder.
int OpenFilesIn(const std::filesystem::path& folder) {
  int count = 0;
  // On Linux each entry here is a link to an open file. For a file that was already unlinked, the
  // link text still starts with its folder and ends in "(deleted)", so the prefix test finds it.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    // The added slash keeps out a folder whose name merely begins the same. Descriptors that
    // vanish between listing and reading set the error and are skipped.
    if (!error && target.rfind(folder.string() + "/", 0) == 0) ++count;
  }
  return count;
}

// The frames wait in a file that has no name from the start and is gone with
// its descriptor, whether the animation is written or given up on an error.
TEST(StreamedAnimation, TheFrameFileIsRemovedOnEveryWayOut) {
  Scratch scratch;
  for (const bool fail : {false, true}) {
    {
      // The inner scope destroys the stream and the image before the descriptors are counted again
      // below.
      TGIFImage image;
      TStreamedAnimation stream(image, scratch.path);
      for (int k = 0; k < 3; ++k) AddBlocks(stream.Append(MovingBlock(k, 2)), k, 10);
      // One descriptor together with an empty folder shows that the frame file is in use but has
      // no directory entry.
      EXPECT_EQ(OpenFilesIn(scratch.path), 1);
      EXPECT_TRUE(std::filesystem::is_empty(scratch.path));
      // The folder "missing" does not exist, so the output cannot be opened and WriteToFile fails
      // with frames already stored.
      const auto target = fail ? scratch.path / "missing" / "out.gif" : scratch.path / "out.gif";
      if (fail) {
        EXPECT_ANY_THROW(stream.WriteToFile(target));
      } else {
        EXPECT_TRUE(stream.WriteToFile(target));
      }
    }
    EXPECT_EQ(OpenFilesIn(scratch.path), 0);
    // After a failed write there is no out.gif, and remove then returns false without throwing.
    // Whatever is still in the folder afterwards was left by the stream.
    std::filesystem::remove(scratch.path / "out.gif");
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path));
  }
}

// Disposal 2 tells a viewer to clear the frame's area to the background, so the next frame is not
// drawn over the picture before it. The block is added after the first Append has returned, which
// is why the refusal comes from the second one.
TEST(StreamedAnimation, RefusesFramesItCannotCompactAlone) {
  Scratch scratch;
  TGIFImage image;
  TStreamedAnimation stream(image, scratch.path);
  TGIFSubImage& first = stream.Append(MovingBlock(0, 0));
  auto control = std::make_unique<TGIFGraphicControlExtension>(first);
  control->SetDisposal(2);
  first.Extensions().Add(std::move(control));
  EXPECT_THROW(stream.Append(MovingBlock(1, 1)), std::logic_error);
}

}  // namespace
}  // namespace tarnwick::gif
