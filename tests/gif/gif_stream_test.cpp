/*
 * Checks the bytes that TGIFImage saves, both against layouts worked out by hand and by reading
 * them back with giflib as an independent decoder. Frames and extensions are set up first,
 * SaveToBytes then runs the whole image through SaveToStream, and the tests look at fixed offsets
 * or decoded frames. Other tests cover how extensions attach to their frame. The last group writes
 * real files in a private folder and checks that a failed write leaves the folder as it was.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "gif/gif_image.h"
#include "gif_decoder.h"
#include "gif_test_util.h"

namespace tarnwick::gif {
namespace {

using testing::DecodeGif;
using testing::DecodeGifFile;
using testing::IndexedPicture;
using testing::SaveToBytes;
using Bytes = std::vector<std::uint8_t>;

const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};

// The range must lie inside b: from + n may not exceed b.size(), since the iterators are not
// checked.
Bytes Slice(const Bytes& b, std::size_t from, std::size_t n) {
  return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + n));
}

TEST(GifStream, OneByOneFrameWholeFile) {
  TGIFImage image;
  image.AppendFrame(IndexedPicture(1, 1, {kRed}, {0}));
  // The image data packs 3-bit codes from the low bit up: 4 + (0 << 3) + (5 << 6) = 0x144, stored
  // as 0x44 0x01. One colour still needs a two-entry table, hence the black padding, and GIF
  // allows no code size below 2.
  const Bytes expected{'G',  'I',  'F',  '8',  '7',  'a',  0x01, 0x00, 0x01,
                       0x00, 0x00, 0x00, 0x00,  // screen, packed (B = 1)
                       0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,  // descriptor
                       0x80,                                // local table, 2 entries
                       0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,  // red, black padding
                       0x02, 0x02, 0x44, 0x01, 0x00,        // code size 2: Clear 0 End
                       0x3B};
  EXPECT_EQ(SaveToBytes(image), expected);
}

TEST(GifStream, ThreeColourTableIsPaddedToFour) {
  TGIFImage image;
  image.AppendFrame(IndexedPicture(2, 2, {kRed, kGreen, kBlue}, {0, 1, 2, 1}));
  const Bytes bytes = SaveToBytes(image);
  // Offsets follow from the layout: 6 bytes of signature and version plus 7 of screen descriptor
  // make 13, the image descriptor's packed byte is its tenth, and the local table starts at 23. A
  // size field of 1 means 2^(1+1) = 4 entries, so 12 bytes of table end just before the code size
  // at 35.
  EXPECT_EQ(bytes[10], 0x11);  // resolution and size fields for 2 bits, no global table
  EXPECT_EQ(bytes[13 + 9], 0x81);
  EXPECT_EQ(Slice(bytes, 23, 12), (Bytes{255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}));
  EXPECT_EQ(bytes[35], 2);  // minimum code size

  const auto decoded = DecodeGif(bytes);
  ASSERT_EQ(decoded.frames.size(), 1u);
  EXPECT_EQ(decoded.frames[0].pixels, (Bytes{0, 1, 2, 1}));
  EXPECT_EQ(decoded.frames[0].localColors, (std::vector<Rgb>{kRed, kGreen, kBlue, Rgb{}}));
}

TEST(GifStream, ScreenPackedFieldDescribesLargestLocalTable) {
  TGIFImage image;
  // 129 colours is the smallest count that needs 8 bits, and index 128 uses the last of them.
  std::vector<Rgb> big(129, kGreen);
  image.AppendFrame(IndexedPicture(1, 1, {kRed, kBlue}, {1}));
  image.AppendFrame(IndexedPicture(1, 1, big, {128}));
  Bytes bytes = SaveToBytes(image);
  EXPECT_EQ(bytes[10], 0x77);  // no global table flag, 8-bit size fields

  image.GlobalColorMap().Assign({kRed, kGreen, kBlue});
  image.GlobalColorMap().SetSorted(true);
  bytes = SaveToBytes(image);
  // The resolution bits (0x70) still come from the 129-colour local table, while the low bits now
  // say 1, for three global colours padded to four. 0x08 is the sort flag.
  EXPECT_EQ(bytes[10], 0x80 | 0x70 | 0x08 | 0x01);  // the size field describes the global table
  EXPECT_EQ(Slice(bytes, 13, 12), (Bytes{255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}));
}

TEST(GifStream, VersionRule) {
  struct Case {
    const char* name;
    bool sortedGlobal, sortedLocal, extension;
    char expected;
  };
  // Byte 4 is the digit that differs between "87a" and "89a". A sorted local table or an extension
  // raises it to 9; a sorted global table alone does not.
  for (const Case c : {Case{"plain", false, false, false, '7'},
                       Case{"sorted global only", true, false, false, '7'},
                       Case{"sorted local", false, true, false, '9'},
                       Case{"extension", false, false, true, '9'}}) {
    TGIFImage image;
    image.AppendFrame(IndexedPicture(1, 1, {kRed, kBlue}, {0}));
    if (c.sortedGlobal) {
      image.GlobalColorMap().Assign({kRed});
      image.GlobalColorMap().SetSorted(true);
    }
    if (c.sortedLocal) image.Images()[0].ColorMap.SetSorted(true);
    if (c.extension) {
      image.Images()[0].Extensions().Add(
          std::make_unique<TGIFGraphicControlExtension>(image.Images()[0]));
    }
    EXPECT_EQ(SaveToBytes(image)[4], c.expected) << c.name;
  }
}

TEST(GifStream, ImageWithoutFramesIsRefused) {
  TGIFImage image;
  std::ostringstream out;
  try {
    image.SaveToStream(out);
    FAIL() << "no exception";
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Unsupported GIF version");
  }
}

TEST(GifStream, ExtensionBlocksInListOrderBeforeTheDescriptor) {
  TGIFImage image;
  image.AppendFrame(IndexedPicture(2, 1, {kRed, kBlue}, {0, 1}));
  TGIFSubImage& frame = image.Images()[0];
  auto& loop = frame.Extensions().Add(std::make_unique<TGIFAppExtNSLoop>(frame));
  // The two bytes differ so that a swapped byte order would show: 0x0102 must be stored as 02 01,
  // and the delay 0x1234 below as 34 12.
  loop.LoopCount = 0x0102;
  auto& control = frame.Extensions().Add(std::make_unique<TGIFGraphicControlExtension>(frame));
  control.SetDisposal(2);
  control.SetTransparent(true);
  control.SetTransparentColorIndex(1);
  control.DelayTime = 0x1234;

  Bytes bytes = SaveToBytes(image);
  const Bytes loopBlock{0x21, 0xFF, 0x0B, 'N', 'E',  'T',  'S',  'C',  'A', 'P',
                        'E',  '2',  '.',  '0', 0x03, 0x01, 0x02, 0x01, 0x00};
  // The packed byte 0x09 is disposal 2 shifted left by two, plus the transparency flag in bit 0.
  const Bytes controlBlock{0x21, 0xF9, 0x04, 0x09, 0x34, 0x12, 0x01, 0x00};
  std::size_t pos = 13;
  EXPECT_EQ(Slice(bytes, pos, loopBlock.size()), loopBlock);
  pos += loopBlock.size();
  EXPECT_EQ(Slice(bytes, pos, controlBlock.size()), controlBlock);
  EXPECT_EQ(bytes[pos + controlBlock.size()], 0x2C);

  loop.BufferSize = 0x0A0B0C0D;
  bytes = SaveToBytes(image);
  // A nonzero BufferSize adds a second sub-block where the terminator stood, at offset 18 of the
  // loop block: length 5, id 2, then four bytes, low byte first. The terminator follows, and 0x21
  // already opens the control block.
  EXPECT_EQ(Slice(bytes, 13 + 18, 8), (Bytes{0x05, 0x02, 0x0D, 0x0C, 0x0B, 0x0A, 0x00, 0x21}));

  const auto decoded = DecodeGif(bytes);
  EXPECT_EQ(decoded.loopCount, 0x0102);
  EXPECT_EQ(decoded.frames[0].delay, 0x1234);
  EXPECT_EQ(decoded.frames[0].disposal, 2);
  EXPECT_EQ(decoded.frames[0].transparentIndex, 1);
}

TEST(GifStream, EmptyFrameWritesOnlyItsExtensions) {
  TGIFImage image;
  image.AppendFrame(IndexedPicture(1, 1, {kRed}, {0}));
  // A zero width is enough to make the frame empty, even with a height of 4.
  const int index = image.AppendFrame(Picture(0, 4, 24));
  EXPECT_EQ(index, 1);
  TGIFSubImage& empty = image.Images()[1];
  EXPECT_TRUE(empty.Empty());
  empty.Extensions().Add(std::make_unique<TGIFGraphicControlExtension>(empty)).DelayTime = 7;
  const Bytes bytes = SaveToBytes(image);
  // ... image data of frame 0, then the control block, then the trailer.
  EXPECT_EQ(Slice(bytes, bytes.size() - 9, 9),
            (Bytes{0x21, 0xF9, 0x04, 0x00, 0x07, 0x00, 0x00, 0x00, 0x3B}));
  // 0x2C opens an image descriptor, and no other byte in this small file has that value, so the
  // count equals the number of frames written with image data.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0x2C), 1);
}

TEST(GifStream, TransparentIndexOutsideTheTableWarnsAndStoresZero) {
  TGIFImage image;
  std::vector<std::string> warnings;
  image.OnWarning = [&](const std::string& w) { warnings.push_back(w); };
  image.AppendFrame(IndexedPicture(1, 1, {kRed, kBlue, kGreen}, {0}));
  auto& control = image.Images()[0].Extensions().Add(
      std::make_unique<TGIFGraphicControlExtension>(image.Images()[0]));
  control.SetTransparentColorIndex(2);
  EXPECT_EQ(control.TransparentColorIndex(), 2);
  // The limit is the real count of three colours, not the four entries the table is padded to in
  // the file. Index 3 is therefore refused, with one warning.
  control.SetTransparentColorIndex(3);
  EXPECT_EQ(control.TransparentColorIndex(), 0);
  EXPECT_EQ(warnings, std::vector<std::string>{"Invalid color index"});
}

TEST(GifStream, GraphicControlLinkIsTheFirstExtensionCreated) {
  TGIFImage image;
  image.AppendFrame(IndexedPicture(1, 1, {kRed, kBlue}, {0}));
  TGIFSubImage& frame = image.Images()[0];
  auto first = std::make_unique<TGIFGraphicControlExtension>(frame);
  auto second = std::make_unique<TGIFGraphicControlExtension>(frame);
  // The link is made when the extension is constructed, before any Add. A second one does not
  // replace it, and does not take over when the first is destroyed.
  EXPECT_EQ(frame.GraphicControlExtension(), first.get());
  first->SetTransparent(true);
  EXPECT_TRUE(frame.Transparent());
  first.reset();
  EXPECT_EQ(frame.GraphicControlExtension(), nullptr);
  EXPECT_FALSE(frame.Transparent());

  TGIFImage other;
  other.AppendFrame(IndexedPicture(1, 1, {kRed}, {0}));
  // Add refuses an extension built for another frame. The rejected object is destroyed with the
  // exception, which also clears the link it had made in its own frame.
  EXPECT_THROW(
      frame.Extensions().Add(std::make_unique<TGIFGraphicControlExtension>(other.Images()[0])),
      std::invalid_argument);
  EXPECT_EQ(frame.GraphicControlExtension(), nullptr);  // only the first one created links
  EXPECT_EQ(other.Images()[0].GraphicControlExtension(), nullptr);
  EXPECT_THROW(image.AppendFrame(std::make_unique<TGIFSubImage>(other)), std::invalid_argument);
}

TEST(GifStream, AnimationDecodesToTheEncodedIndicesAndColours) {
  // A fixed seed gives the same pixels on every run, as the standard defines the output of
  // mt19937.
  std::mt19937 random(11);
  TGIFImage image;
  image.GlobalColorMap().Assign({kRed, kGreen, kBlue, Rgb{9, 8, 7}, Rgb{1, 2, 3}});
  std::vector<Bytes> expected;
  for (int f = 0; f < 4; ++f) {
    const int w = 37 + f * 13, h = 23 + f * 7;
    Bytes pixels(static_cast<std::size_t>(w * h));
    const int colors = f % 2 == 0 ? 5 : 200;
    for (auto& p : pixels) p = static_cast<std::uint8_t>(random() % static_cast<unsigned>(colors));
    std::vector<Rgb> palette;
    for (int i = 0; i < colors; ++i)
      palette.push_back(Rgb{static_cast<std::uint8_t>(i), 7, static_cast<std::uint8_t>(255 - i)});
    image.AppendFrame(IndexedPicture(w, h, palette, pixels));
    // Must come after AppendFrame, which fills the local table from the picture's palette. Even
    // frames use indices 0 to 4 only, so the five global colours cover them.
    if (f % 2 == 0) image.Images()[f].ColorMap.Clear();  // uses the global table
    expected.push_back(pixels);
  }
  const auto decoded = DecodeGif(SaveToBytes(image));
  EXPECT_EQ(decoded.version, "87a");
  EXPECT_EQ(decoded.width, 37 + 3 * 13);
  EXPECT_EQ(decoded.height, 23 + 3 * 7);
  // Five colours need 3 bits, so the table is padded to 8 entries; the 200-colour local tables
  // grow to 256 in the same way.
  ASSERT_EQ(decoded.globalColors.size(), 8u);
  EXPECT_EQ(decoded.globalColors[3], (Rgb{9, 8, 7}));
  ASSERT_EQ(decoded.frames.size(), 4u);
  for (int f = 0; f < 4; ++f) {
    EXPECT_EQ(decoded.frames[static_cast<std::size_t>(f)].pixels,
              expected[static_cast<std::size_t>(f)])
        << f;
    EXPECT_EQ(decoded.frames[static_cast<std::size_t>(f)].localColors.size(),
              f % 2 == 0 ? 0u : 256u);
  }
  EXPECT_EQ(decoded.frames[1].localColors[199], (Rgb{199, 7, 56}));
}

class GifFileWriting : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test name and process id keep tests that run in parallel out of each other's folders.
    // Leftovers of an earlier run with the same id are removed first, because the tests count the
    // entries.
    folder_ = std::filesystem::temp_directory_path() /
              (std::string("tarnwick_gif_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
               std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::size_t FilesInFolder() const {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder_), {}));
  }
  std::filesystem::path folder_;
};

TEST_F(GifFileWriting, WritesTheStreamAndReplacesAnOldFile) {
  const auto path = folder_ / "out.gif";
  // The temporary stream closes at the end of this statement, so the old content is on disk before
  // WriteToFile runs.
  std::ofstream(path) << "old content";
  TGIFImage image;
  image.AppendFrame(IndexedPicture(3, 1, {kRed, kBlue}, {0, 1, 1}));
  image.WriteToFile(path);
  const auto decoded = DecodeGifFile(path.string());
  EXPECT_EQ(decoded.frames.at(0).pixels, (Bytes{0, 1, 1}));
  EXPECT_EQ(std::filesystem::file_size(path), SaveToBytes(image).size());
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(GifFileWriting, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  const auto path = folder_ / "out.gif";
  std::ofstream(path) << "old content";
  TGIFImage image;
  image.AppendFrame(IndexedPicture(3, 1, {kRed, kBlue}, {0, 1, 1}));
  // The table has two entries, so index 5 makes the encoder throw after saving has begun. The old
  // file must survive that.
  image.Images()[0].Data()[2] = 5;  // not in the table
  EXPECT_THROW(image.WriteToFile(path), GIFException);
  std::ifstream in(path);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "old content");
  EXPECT_EQ(FilesInFolder(), 1u);

  TGIFImage empty;
  EXPECT_THROW(empty.WriteToFile(folder_ / "none.gif"), GIFException);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "none.gif"));
  EXPECT_EQ(FilesInFolder(), 1u);
  EXPECT_ANY_THROW(image.WriteToFile(folder_ / "missing" / "x.gif"));

  // A folder in the way: the rename fails and the temporary goes away.
  image.Images()[0].Data()[2] = 1;
  std::filesystem::create_directory(folder_ / "taken.gif");
  EXPECT_ANY_THROW(image.WriteToFile(folder_ / "taken.gif"));
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "taken.gif"));
  // The two entries are out.gif and the folder taken.gif; a third would be a temporary left
  // behind.
  EXPECT_EQ(FilesInFolder(), 2u);
}

}  // namespace
}  // namespace tarnwick::gif
