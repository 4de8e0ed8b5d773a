/*
 * Runs whole conversions to still pictures against the scripted TestHost and inspects the files
 * left in a scratch folder. Most pictures are decoded again and their colour is mapped back to a
 * movie frame, so a test can tell which frame ended up under which name. Queued answers steer the
 * overwrite questions; the host's recorded messages and progress texts, together with the run
 * report, show how the run reacted. Answers must be queued before Start, since the host replies No
 * once they run out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "conversion/converter.h"
#include "conversion/messages.h"
#include "gif_decoding.h"
#include "png_decoding.h"
#include "run_options.h"
#include "scratch_folder.h"
#include "test_host.h"

namespace tarnwick::conversion {
namespace {

// Starting at frame 0 makes the number of pictures simply end divided by step, rounded: end 10
// with step 3 gives 3.
ConversionOptions PngOptions(const ScratchFolder& folder, std::int64_t end, double step) {
  ConversionOptions options = Options(folder, 0, end, step);
  options.format = OutputFormat::Png;
  return options;
}

std::set<std::string> FilesIn(const ScratchFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Builds the expected name by padding with zeros on the left: index 3 with 2 digits gives
// intro03.png. The index must not have more digits than asked for, because the subtraction is
// unsigned.
std::string Numbered(int index, int digits, const char* extension = "png") {
  std::string number = std::to_string(index);
  number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
  return "intro" + number + "." + extension;
}

std::int64_t FrameInPng(const ScratchFolder& folder, const std::string& name) {
  return ShownFrame(DecodePng(folder.slashed() + name));
}

// Puts files with the text "old" under the names a run will use, so that it has to ask, and so
// that a file it left alone can be recognised afterwards.
void WriteOld(const ScratchFolder& folder, int count, int digits) {
  for (int i = 0; i < count; ++i) std::ofstream(folder.slashed() + Numbered(i, digits)) << "old";
}

TEST(StillRun, PicturesAreNumberedWithTheDigitsOfTheCountAndShowTheirFrames) {
  struct Case { std::int64_t end; double step; int count; int digits; };
  // The width follows the count and not the highest index: 12 pictures use two digits, and 100
  // pictures use three although the last one is number 99. Step 3 gives pictures of frames 0, 3
  // and 6.
  for (const Case c : {Case{10, 3, 3, 1}, Case{9, 1, 9, 1}, Case{12, 1, 12, 2},
                       Case{100, 1, 100, 3}}) {
    ScratchFolder folder;
    TestHost host(300);
    const RunReport report = Converter(host).Start(PngOptions(folder, c.end, c.step));
    EXPECT_EQ(report.picture_count, c.count);
    std::set<std::string> expected;
    for (int i = 0; i < c.count; ++i) expected.insert(Numbered(i, c.digits));
    EXPECT_EQ(FilesIn(folder), expected) << c.count;
    EXPECT_EQ(report.files_written.size(), static_cast<std::size_t>(c.count));
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(FrameInPng(folder, Numbered(i, c.digits)), i * static_cast<int>(c.step))
          << Numbered(i, c.digits);
    }
  }
}

TEST(StillRun, AnsweringNoKeepsThatFileAndTheNextPictureShowsItsOwnFrame) {
  ScratchFolder folder;
  WriteOld(folder, 10, 2);
  TestHost host(300);
  // The fourth answer belongs to picture 3, since numbering starts at 0. A plain Yes or No holds
  // for one file, hence ten questions for ten old files.
  host.overwrite_answers = {kOk, kOk, kOk, kNo, kOk, kOk, kOk, kOk, kOk, kOk};
  const RunReport report = Converter(host).Start(PngOptions(folder, 10, 1));
  ASSERT_EQ(host.CountMessages(MessageKind::OverwriteQuery), 10);
  EXPECT_EQ(host.messages[3].text, "intro03.png\ralready exist,overwrite currently file?");
  EXPECT_EQ(report.pictures_skipped, 1);
  EXPECT_EQ(ReadText(folder.slashed() + "intro03.png"), "old");
  // The neighbours of the refused picture show that skipping a file neither shifts the numbering
  // nor leaves a stale frame for the next one.
  EXPECT_EQ(FrameInPng(folder, "intro02.png"), 2);
  EXPECT_EQ(FrameInPng(folder, "intro04.png"), 4);
  EXPECT_EQ(host.CountMessages(MessageKind::Confirm), 1);
}

TEST(StillRun, YesToAllWritesEveryLaterPictureWithoutAQuestion) {
  ScratchFolder folder;
  WriteOld(folder, 10, 2);
  TestHost host(300);
  // Picture 0 is refused and the second answer covers picture 1 and all after it, which is why
  // only two questions are counted.
  host.overwrite_answers = {kNo, kYesToAll};
  Converter(host).Start(PngOptions(folder, 10, 1));
  EXPECT_EQ(host.CountMessages(MessageKind::OverwriteQuery), 2);
  EXPECT_EQ(ReadText(folder.slashed() + "intro00.png"), "old");
  for (int i = 1; i < 10; ++i) EXPECT_EQ(FrameInPng(folder, Numbered(i, 2)), i);
  // The gauge divides by the count plus one: it never shows 100 % while running.
  ASSERT_EQ(host.progress_texts.size(), 12u);
  EXPECT_EQ(host.progress_texts[1], "9 %");
  EXPECT_EQ(host.progress_texts[10], "91 %");
  EXPECT_EQ(host.progress_texts[11], "100 %");
}

TEST(StillRun, CancelEndsTheLoopButTheRunStillReports) {
  ScratchFolder folder;
  WriteOld(folder, 3, 1);
  TestHost host(300);
  // Picture 0 is overwritten and Cancel meets picture 1. Picture 2 is never reached, so its old
  // file stays too.
  host.overwrite_answers = {kOk, kCancel};
  const RunReport report = Converter(host).Start(PngOptions(folder, 10, 3));
  EXPECT_EQ(report.outcome, RunOutcome::Cancelled);
  EXPECT_EQ(FrameInPng(folder, "intro0.png"), 0);
  EXPECT_EQ(ReadText(folder.slashed() + "intro1.png"), "old");
  EXPECT_EQ(ReadText(folder.slashed() + "intro2.png"), "old");
  // The gauge is still brought to its end and the closing question still asked after a cancel.
  EXPECT_EQ(host.progress_texts.back(), "100 %");
  EXPECT_EQ(host.CountMessages(MessageKind::Confirm), 1);
}

TEST(StillRun, APictureThatCannotBeWrittenIsLostAndTheRunGoesOn) {
  ScratchFolder folder;
  // A non-empty directory under the picture's name makes the write fail whatever rights the test
  // runs with.
  std::filesystem::create_directories(folder.slashed() + "intro1.png/blocked");
  TestHost host(300);
  // A question about the taken name is answered with Yes, so the run goes on to the write; the
  // host's default No would skip the picture instead.
  host.overwrite_answers = {kOk};
  const RunReport report = Converter(host).Start(PngOptions(folder, 10, 3));
  EXPECT_EQ(report.pictures_failed, 1);
  ASSERT_EQ(report.errors.size(), 1u);
  // A search held at position 0 tests for a prefix: the message must open with the full path,
  // while the reason after it is left open.
  EXPECT_EQ(report.errors[0].rfind(folder.slashed() + "intro1.png: ", 0), 0u) << report.errors[0];
  EXPECT_EQ(FrameInPng(folder, "intro0.png"), 0);
  // Picture 2 still shows frame 2 x 3 = 6, so the lost picture did not move the later ones.
  EXPECT_EQ(FrameInPng(folder, "intro2.png"), 6);
}

TEST(StillRun, ManualModeNamesItsPicturesByTheManualCount) {
  ScratchFolder folder;
  TestHost host(200, 0, 60);
  ConversionOptions options = PngOptions(folder, 199, 1);
  options.manual = true;
  // The range 0 to 199 alone would give 199 pictures and three-digit names; the manual count gives
  // 30 pictures and two digits.
  options.manual_count = 30;
  Converter(host).Start(options);
  std::set<std::string> expected;
  for (int i = 0; i < 30; ++i) expected.insert(Numbered(i, 2));
  EXPECT_EQ(FilesIn(folder), expected);
  EXPECT_EQ(FrameInPng(folder, "intro29.png"), 29);
}

TEST(StillRun, StillGifWritesOneSingleImageFilePerPicture) {
  ScratchFolder folder;
  TestHost host(300);
  ConversionOptions options = Options(folder, 0, 12, 1);
  options.format = OutputFormat::StillGif;
  Converter(host).Start(options);
  EXPECT_EQ(FilesIn(folder).size(), 12u);
  for (int i = 0; i < 12; ++i) {
    // Comparing with a list of one element checks both the frame shown and that the file holds a
    // single image.
    EXPECT_EQ(FramesInGif(folder.slashed() + Numbered(i, 2, "gif")),
              std::vector<std::int64_t>{i});
  }
}

TEST(StillRun, PicturesAreResampledOnlyWhenTheOutputSizeDiffersFromTheMovie) {
  // The output is 8 x 6. A movie width of 8 gives a height of 6 and thus the same size, while 16
  // gives 12 and needs resampling.
  for (const int movie_width : {8, 16}) {
    ScratchFolder folder;
    TestHost host(300);
    ConversionOptions options = PngOptions(folder, 1, 1);
    options.movie_width = movie_width;
    options.movie_height = movie_width * 3 / 4;
    options.filter = imaging::ResampleFilter::Smooth;  // a same-size pass softens edges
    Converter(host).Start(options);
    const Picture written = DecodePng(folder.slashed() + "intro0.png");
    const Picture grabbed = SyntheticFrame(0, 8, 6);
    // Equality is expected in one case and ruled out in the other: the smoothing filter would
    // alter the white mark's edges even at equal size, so an exact match shows that it was not
    // run.
    EXPECT_EQ(written == grabbed, movie_width == 8) << "movie width " << movie_width;
  }
}

TEST(StillRun, TheEffectIsAppliedToEveryPicture) {
  ScratchFolder folder;
  TestHost host(300);
  ConversionOptions options = PngOptions(folder, 2, 1);
  options.effect = "Invert";
  Converter(host).Start(options);
  for (int i = 0; i < 2; ++i) {
    const Picture written = DecodePng(folder.slashed() + Numbered(i, 1));
    // Pixel (4, 3) is the centre, well away from the white mark, which is checked separately at
    // (0, 0) and must turn black.
    const Rgb shown = SyntheticFrame(i, 8, 6).colorAt(4, 3);
    EXPECT_EQ(written.colorAt(0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(written.colorAt(4, 3), (Rgb{static_cast<std::uint8_t>(255 - shown.r),
                                          static_cast<std::uint8_t>(255 - shown.g),
                                          static_cast<std::uint8_t>(255 - shown.b)}));
  }
}

TEST(StillRun, EveryFormatWritesItsKindOfFileUnderItsExtension) {
  struct Case { OutputFormat format; std::string_view magic; };
  ScratchFolder folder;
  TestHost host(300);
  // One converter serves all formats, because the save parameters checked at the end have to carry
  // over from run to run.
  Converter converter(host);
  // The ICO signature contains zero bytes and needs an explicit length, or the view would end at
  // the first one. TGA has no leading signature, so its empty text matches anything and only the
  // identify check applies to it.
  for (const Case c : {Case{OutputFormat::StillGif, "GIF8"}, Case{OutputFormat::Jpeg, "\xFF\xD8\xFF"},
                       Case{OutputFormat::Bmp, "BM"}, Case{OutputFormat::Tga, ""},
                       Case{OutputFormat::Tiff, "II*"}, Case{OutputFormat::Pcx, "\x0A"},
                       Case{OutputFormat::Png, "\x89PNG"},
                       Case{OutputFormat::Ico, std::string_view("\0\0\1\0", 4)}}) {
    ConversionOptions options = Options(folder, 0, 2, 1);
    options.format = c.format;
    options.still.bmpColors = imaging::BmpColors::BlackWhiteDithered;
    options.still.tiffCompression = imaging::TiffCompression::Lzw;
    options.still.icoSize = 16;
    const RunReport report = converter.Start(options);
    const std::string extension(OutputExtension(c.format));
    ASSERT_EQ(report.files_written,
              (std::vector<std::string>{folder.slashed() + "intro0." + extension,
                                        folder.slashed() + "intro1." + extension}))
        << extension;
    for (const std::string& file : report.files_written) {
      EXPECT_EQ(ReadText(file).substr(0, c.magic.size()), c.magic) << file;
      EXPECT_TRUE(IdentifyOpens(file)) << file;
    }
  }
  // The first JPEG filled in the EXIF tags, and they stay for later runs.
  EXPECT_EQ(converter.save_params().exifMake, "Kel");
}

}  // namespace
}  // namespace tarnwick::conversion
