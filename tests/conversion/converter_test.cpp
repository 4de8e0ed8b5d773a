/*
 * Runs the converter against a scripted host and checks the run from three sides: the report it
 * returns, what the host recorded (grabbed frames, messages, progress, opened folders) and the
 * files on disk. Options sets a work area and a step, writing into a scratch folder that each case
 * makes anew. The host's answers and failures are set before Start. Afterwards FramesInGif turns
 * each decoded picture back into the movie frame it shows, so a lost, repeated or misplaced
 * picture appears as a wrong number.
 */
#include "conversion/converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "conversion/messages.h"
#include "gif_decoding.h"
#include "run_options.h"
#include "scratch_folder.h"
#include "test_host.h"

namespace tarnwick::conversion {
namespace {

TEST(ConversionRun, AnimatedGifHoldsEveryStepOfTheWorkAreaInEachQuality) {
  for (const GifQuality quality : {GifQuality::General, GifQuality::Good, GifQuality::Best}) {
    ScratchFolder folder;
    TestHost host(20);
    // Work area 0 to 10 in steps of 3 gives 10 / 3 = 3 pictures, rounded down: frames 0, 3 and 6.
    // Frame 9 lies inside the area but is not taken.
    ConversionOptions options = Options(folder, 0, 10, 3, 20);
    options.gif.quality = quality;
    const RunReport report = Converter(host).Start(options);

    const std::string gif = folder.slashed() + "intro.gif";
    EXPECT_EQ(report.outcome, RunOutcome::Finished);
    EXPECT_EQ(report.picture_count, 3);
    EXPECT_EQ(report.pictures_made, 3);
    EXPECT_EQ(report.files_written, std::vector<std::string>{gif});
    EXPECT_EQ(host.grabbed_frames, (std::vector<std::int64_t>{0, 3, 6}));
    const DecodedGif decoded = DecodeGif(gif);
    EXPECT_EQ(decoded.width, 8);
    EXPECT_EQ(decoded.height, 6);
    EXPECT_EQ(FramesInGif(gif), (std::vector<std::int64_t>{0, 3, 6}))
        << "quality " << static_cast<int>(quality);
    // GIF delays are in hundredths of a second, so 10 is a tenth of a second.
    EXPECT_EQ(decoded.delays, (std::vector<int>{10, 10, 10}));
    EXPECT_TRUE(decoded.loops_forever);
    EXPECT_TRUE(IdentifyOpens(gif));
    // Three pictures move the progress in quarters, one part more than there are pictures. With no
    // pictures, as in a later test, only 0 % and 100 % appear.
    EXPECT_EQ(host.progress_texts,
              (std::vector<std::string>{"0 %", "25 %", "50 %", "75 %", "100 %"}));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, MessageKind::Confirm);
    EXPECT_EQ(host.messages[0].text, kFinishedText);
    EXPECT_EQ(host.opened_folders, std::vector<std::string>{folder.slashed()});
    EXPECT_FALSE(host.busy);
  }
}

// The optimized animation plays the same pictures with the same delays in a
// file that is not larger.
TEST(ConversionRun, OptimizedAnimationShowsTheSameScreens) {
  for (const GifQuality quality : {GifQuality::General, GifQuality::Good, GifQuality::Best}) {
    ScratchFolder plain_folder, optimized_folder;
    for (const bool optimize : {false, true}) {
      TestHost host(20);
      ConversionOptions options = Options(optimize ? optimized_folder : plain_folder, 0, 10, 2, 20);
      options.gif.quality = quality;
      options.gif.optimize = optimize;
      EXPECT_EQ(Converter(host).Start(options).pictures_made, 5);
    }
    const std::string plain = plain_folder.slashed() + "intro.gif";
    const std::string optimized = optimized_folder.slashed() + "intro.gif";
    const DecodedGif a = DecodeGif(plain);
    const DecodedGif b = DecodeGif(optimized);
    // Must stop the test on a mismatch, because the loop below indexes both lists by the length of
    // the first.
    ASSERT_EQ(a.frames.size(), b.frames.size()) << "quality " << static_cast<int>(quality);
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
      // The decoder returns whole composed screens, so the comparison holds even where the two
      // files store their frames differently.
      EXPECT_TRUE(std::equal(a.frames[i].bytes().begin(), a.frames[i].bytes().end(),
                             b.frames[i].bytes().begin(), b.frames[i].bytes().end()))
          << "quality " << static_cast<int>(quality) << " frame " << i;
    }
    EXPECT_EQ(a.delays, b.delays);
    EXPECT_EQ(a.loops_forever, b.loops_forever);
    EXPECT_LE(std::filesystem::file_size(optimized), std::filesystem::file_size(plain));
  }
}

TEST(ConversionRun, DelayAndLoopingOfTheAnimation) {
  struct Case { const char* typed; int stored; const char* shown; bool cycle; };
  // The text is in seconds and the file holds hundredths: "0.05" becomes 5 and empty text falls
  // back to 0.1, stored as 10. "1000" would be 100,000, more than the 16-bit delay field holds, so
  // 65535 is stored while the report still shows the typed value.
  for (const Case c : {Case{"", 10, "0.1", true}, Case{"0.05", 5, "0.05", false},
                       Case{"1000", 65535, "1000", true}}) {
    ScratchFolder folder;
    TestHost host(20);
    ConversionOptions options = Options(folder, 0, 2, 1, 20);
    options.gif.delay_text = c.typed;
    options.gif.cycle = c.cycle;
    const RunReport report = Converter(host).Start(options);
    const DecodedGif decoded = DecodeGif(folder.slashed() + "intro.gif");
    EXPECT_EQ(decoded.delays, (std::vector<int>{c.stored, c.stored})) << c.typed;
    EXPECT_EQ(decoded.loops_forever, c.cycle) << c.typed;
    EXPECT_EQ(report.delay_text, c.shown);
  }
}

TEST(ConversionRun, StopInTheMiddleWritesAShorterAnimationAndStillOffersTheFolder) {
  ScratchFolder folder;
  TestHost host(300);
  // The stop comes after the fourth grab, and that picture still counts: the file holds frames 0
  // to 3. Range includes both of its ends.
  host.stop_after_grab = 4;
  const RunReport report = Converter(host).Start(Options(folder, 0, 10, 1));
  EXPECT_EQ(report.outcome, RunOutcome::Stopped);
  EXPECT_EQ(FramesInGif(folder.slashed() + "intro.gif"), Range(0, 3));
  EXPECT_EQ(host.CountMessages(MessageKind::Confirm), 1);
  EXPECT_EQ(host.progress_texts.back(), "100 %");
}

TEST(ConversionRun, AnErrorInOnePictureLosesOnlyThatPicture) {
  ScratchFolder folder;
  TestHost host(300);
  // Grabs are counted from one, so the second grab fails, the one for frame 1.
  host.failing_grab = 2;
  const RunReport report = Converter(host).Start(Options(folder, 0, 6, 1));
  // A failed picture does not change the outcome. It shows only in the failure count and the error
  // list, so callers must look there as well.
  EXPECT_EQ(report.outcome, RunOutcome::Finished);
  EXPECT_EQ(report.pictures_made, 5);
  EXPECT_EQ(report.pictures_failed, 1);
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_EQ(report.errors[0], folder.slashed() + "intro.gif: grab failed");
  // The failed pass still moved the movie on: frame 1 is missing, 2 follows 0.
  EXPECT_EQ(FramesInGif(folder.slashed() + "intro.gif"), (std::vector<std::int64_t>{0, 2, 3, 4, 5}));
  EXPECT_EQ(host.CountMessages(MessageKind::Confirm), 1);
}

TEST(ConversionRun, ExistingAnimationIsAskedAboutOnceAfterOk) {
  ScratchFolder folder;
  const std::string gif = folder.slashed() + "intro.gif";
  std::ofstream(gif) << "old";
  TestHost host(300);
  // Answers are used up in order, one for each question. One OK covers all five pictures: the
  // question does not return for the later ones, although they go to the same file.
  host.overwrite_answers = {kOk};
  Converter(host).Start(Options(folder, 0, 5, 1));
  EXPECT_EQ(host.CountMessages(MessageKind::OverwriteQuery), 1);
  EXPECT_EQ(host.messages[0].text, "intro.gif\ralready exist,overwrite currently file?");
  EXPECT_EQ(FramesInGif(gif), Range(0, 4));
}

TEST(ConversionRun, AnimationPicturesAnsweredNoAreLeftOutAndTheQuestionComesAgain) {
  ScratchFolder folder;
  const std::string gif = folder.slashed() + "intro.gif";
  std::ofstream(gif) << "old";
  TestHost host(300);
  // No applies to one picture only. Pictures 0 and 1 are dropped, the OK at picture 2 ends the
  // questions, and frames 2 to 4 reach the file.
  host.overwrite_answers = {kNo, kNo, kOk};
  const RunReport report = Converter(host).Start(Options(folder, 0, 5, 1));
  EXPECT_EQ(host.CountMessages(MessageKind::OverwriteQuery), 3);
  EXPECT_EQ(report.pictures_skipped, 2);
  EXPECT_EQ(FramesInGif(gif), Range(2, 4));
}

TEST(ConversionRun, CancelOverAnExistingAnimationEndsWithoutWritingOrReporting) {
  ScratchFolder folder;
  const std::string gif = folder.slashed() + "intro.gif";
  std::ofstream(gif) << "old";
  TestHost host(300);
  // The first picture is skipped and the second question cancels the run. No frame has been
  // grabbed by then, which shows that the question comes before the grab.
  host.overwrite_answers = {kNo, kCancel};
  const RunReport report = Converter(host).Start(Options(folder, 0, 5, 1));
  EXPECT_EQ(report.outcome, RunOutcome::Cancelled);
  // The old contents survive, so the existing file must not be opened for writing or emptied
  // before the user has agreed.
  EXPECT_EQ(ReadText(gif), "old");
  EXPECT_EQ(host.CountMessages(MessageKind::Confirm), 0);
  EXPECT_NE(host.progress_texts.back(), "100 %");
  EXPECT_TRUE(host.grabbed_frames.empty());
}

TEST(ConversionRun, AnAnimationThatCannotBeWrittenIsReportedInsteadOfTheFinishQuestion) {
  ScratchFolder folder;
  // A folder with something in it takes the animation's name, so no file can be put there, even
  // after the OK to overwrite.
  std::filesystem::create_directories(folder.slashed() + "intro.gif/blocked");
  TestHost host(300);
  host.overwrite_answers = {kOk};
  const RunReport report = Converter(host).Start(Options(folder, 0, 3, 1));
  EXPECT_TRUE(report.files_written.empty());
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_EQ(report.errors[0].rfind(folder.slashed() + "intro.gif: ", 0), 0u) << report.errors[0];
  // The first message is the overwrite question and the second the error notice. A finish question
  // would make a third.
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[1].kind, MessageKind::Notice);
  EXPECT_EQ(host.messages[1].text, report.errors[0]);
  EXPECT_TRUE(std::filesystem::is_directory(folder.slashed() + "intro.gif/blocked"));
  EXPECT_FALSE(host.busy);
}

TEST(ConversionRun, NoFinishQuestionWhenNothingWasMade) {
  ScratchFolder folder;
  TestHost host(300);
  // Start and end are equal, so the work area is empty. The run still goes through its progress,
  // but makes no file and asks nothing.
  const RunReport report = Converter(host).Start(Options(folder, 4, 4, 1));  // count 0
  EXPECT_EQ(report.picture_count, 0);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.progress_texts, (std::vector<std::string>{"0 %", "100 %"}));
  EXPECT_FALSE(std::filesystem::exists(folder.slashed() + "intro.gif"));
}

TEST(ConversionRun, DecliningTheFinishQuestionOpensNothing) {
  ScratchFolder folder;
  TestHost host(300);
  host.confirm_answer = kNo;
  Converter(host).Start(Options(folder, 0, 2, 1));
  EXPECT_EQ(host.CountMessages(MessageKind::Confirm), 1);
  EXPECT_TRUE(host.opened_folders.empty());
}

// The limit is on output width x height x number of pictures. 640 x 480 is 307,200 pixels, so 354
// pictures stay within it and 355 go over.
TEST(ConversionRun, BestPixelLimit) {
  ScratchFolder folder;
  ConversionOptions options = Options(folder, 0, 354, 1);
  options.output_width = 640;
  options.output_height = 480;
  EXPECT_FALSE(ExceedsBestLimit(options));  // 108,748,800 pixels
  options.end_frame = 355;
  EXPECT_TRUE(ExceedsBestLimit(options));   // 109,056,000 pixels
  options.manual = true;                    // the work area counts, not the manual count
  options.manual_count = 1;
  EXPECT_TRUE(ExceedsBestLimit(options));
}

TEST(ConversionRun, BestAboveThePixelLimitIsRefusedBeforeAnythingHappens) {
  // The PNG round shows that the check looks at the GIF quality setting even when the output is
  // not a GIF.
  for (const OutputFormat format : {OutputFormat::AnimatedGif, OutputFormat::Png}) {
    ScratchFolder folder;
    TestHost host(400);
    ConversionOptions options = Options(folder, 0, 355, 1, 400);
    options.output_width = 640;
    options.output_height = 480;
    options.gif.quality = GifQuality::Best;
    options.format = format;
    const RunReport report = Converter(host).Start(options);
    EXPECT_EQ(report.outcome, RunOutcome::Refused);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, MessageKind::Notice);
    EXPECT_EQ(host.messages[0].text, kBestTooLargeText);
    EXPECT_TRUE(host.grabbed_frames.empty());
    // Not even the first "0 %" is shown, so the refusal must come before the progress starts.
    EXPECT_TRUE(host.progress_texts.empty());
  }
}

TEST(ConversionRun, BestStripEndsTheLoopAtSixtyThreeThousandRows) {
  ScratchFolder folder;
  TestHost host(300);
  ConversionOptions options = Options(folder, 0, 200, 1);
  // A width of 2 keeps the total at 2 x 480 x 200 = 192,000 pixels, far below the limit of the
  // previous tests, so only the row limit can end this run.
  options.output_width = 2;
  options.output_height = 480;  // 131 x 480 = 62880 rows; a 132nd picture would pass 63000
  options.gif.quality = GifQuality::Best;
  const RunReport report = Converter(host).Start(options);
  EXPECT_EQ(report.outcome, RunOutcome::Finished);
  EXPECT_EQ(report.pictures_made, 131);
  // The picture that no longer fits is grabbed before the loop finds it too tall, hence one grab
  // more than pictures made. The run still counts as finished, not stopped.
  EXPECT_EQ(host.grabbed_frames.size(), 132u);
  EXPECT_EQ(FramesInGif(folder.slashed() + "intro.gif"), Range(0, 130));
  EXPECT_EQ(host.CountMessages(MessageKind::Confirm), 1);
}

TEST(ConversionRun, ManualModeTakesTheCountFromThePlayingMovie) {
  ScratchFolder folder;
  // The movie stands at frame 5 and moves on one frame every 50 ms of the host's clock.
  TestHost host(200, 5, 50);
  ConversionOptions options = Options(folder, 5, 199, 1, 200);
  // The count now comes from manual_count, so 30 pictures are made although the work area spans
  // 194 frames.
  options.manual = true;
  options.manual_count = 30;
  const RunReport report = Converter(host).Start(options);
  EXPECT_EQ(report.picture_count, 30);
  EXPECT_EQ(host.play_calls, 1);
  EXPECT_EQ(host.pauses, 30);
  // The clock moves only through the pauses here: 30 pauses of 60 ms make 1800 ms, with no real
  // waiting.
  EXPECT_EQ(host.clock, std::chrono::milliseconds(30 * 60));
  std::vector<std::int64_t> expected;
  // Picture k is taken after k pauses, with the division rounded down. k = 4 gives 5 + 240 / 50 =
  // 9 and k = 5 gives 5 + 300 / 50 = 11, so frame 10 is never shown.
  for (int k = 0; k < 30; ++k) expected.push_back(5 + k * 60 / 50);
  EXPECT_EQ(host.grabbed_frames, expected);
  EXPECT_EQ(FramesInGif(folder.slashed() + "intro.gif"), expected);
}

TEST(ConversionRun, OneFrameMovieIsCapturedByTimeWithoutPlaying) {
  ScratchFolder folder;
  TestHost host(1);
  // The work area from 0 to 0 would give no pictures. For a movie of one frame the count comes
  // from manual_count instead, without manual being set here.
  ConversionOptions options = Options(folder, 0, 0, 1, 1);
  options.manual_count = 4;
  const RunReport report = Converter(host).Start(options);
  EXPECT_EQ(report.picture_count, 4);
  EXPECT_EQ(report.pictures_made, 4);
  EXPECT_EQ(host.play_calls, 0);
  EXPECT_EQ(host.pauses, 4);
  EXPECT_EQ(host.grabbed_frames, (std::vector<std::int64_t>(4, 0)));
}

TEST(ConversionRun, TheMovieEndEndsTheLoop) {
  ScratchFolder folder;
  TestHost host(10);
  // A work area past the movie's end: the player stops at its last frame.
  const RunReport report = Converter(host).Start(Options(folder, 0, 20, 4, 10));
  EXPECT_EQ(report.picture_count, 5);
  // The plan is 20 / 4 = 5 pictures. The step from 8 to 12 is held at the last frame, 9, which is
  // still taken. The loop then ends with four pictures, while picture_count keeps the planned
  // five.
  EXPECT_EQ(host.grabbed_frames, (std::vector<std::int64_t>{0, 4, 8, 9}));
  EXPECT_EQ(host.CountMessages(MessageKind::Confirm), 1);
}

TEST(ConversionRun, FramesPerCaptureOfZeroCountAsOne) {
  ScratchFolder folder;
  TestHost host(300, 2);
  // A step of zero would never move the movie on and cannot divide the work area. Taken as one, it
  // gives 5 - 2 = 3 pictures.
  const RunReport report = Converter(host).Start(Options(folder, 2, 5, 0));
  EXPECT_EQ(report.picture_count, 3);
  EXPECT_EQ(host.grabbed_frames, (std::vector<std::int64_t>{2, 3, 4}));
}

TEST(ConversionRun, StartChecksRefuseWithTheirMessages) {
  ScratchFolder folder;
  struct Case { std::string folder; int width; std::string_view text; };
  // The second case needs two new folder levels, and just the last level of a path is created. The
  // third has a folder that can be made, so its zero width is what gets reported.
  for (const Case& c : {Case{"", 8, kNoFolderText},
                        Case{folder.slashed() + "missing/deeper", 8, kBadFolderText},
                        Case{folder.slashed() + "made", 0, kEmptySizeText}}) {
    TestHost host(300);
    ConversionOptions options = Options(folder, 0, 3, 1);
    options.destination = Destination::Folder;
    options.folder = c.folder;
    options.output_width = c.width;
    const RunReport report = Converter(host).Start(options);
    // These failures give Rejected, while the pixel limit for Best gives Refused. Code that tells
    // outcomes apart must handle both.
    EXPECT_EQ(report.outcome, RunOutcome::Rejected) << c.text;
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, MessageKind::Notice);
    EXPECT_EQ(host.messages[0].text, c.text);
    EXPECT_TRUE(host.grabbed_frames.empty());
  }
}

TEST(ConversionRun, MissingFolderIsMadeOneLevelDeep) {
  ScratchFolder folder;
  TestHost host(300);
  ConversionOptions options = Options(folder, 0, 3, 1);
  options.destination = Destination::Folder;
  // Given without a slash at the end; the folder opened at the finish has one.
  options.folder = folder.slashed() + "made";
  Converter(host).Start(options);
  EXPECT_EQ(FramesInGif(folder.slashed() + "made/intro.gif"), Range(0, 2));
  EXPECT_EQ(host.opened_folders, std::vector<std::string>{folder.slashed() + "made/"});
}

TEST(ConversionRun, StartDuringARunDoesNothing) {
  ScratchFolder folder;
  TestHost host(300);
  Converter converter(host);
  std::vector<RunOutcome> inner;
  // The host calls this from inside the outer Start, so the second Start is nested in the first on
  // the same thread. The check for an empty list limits it to one nested call, however often
  // events are processed.
  host.on_process_events = [&] {
    EXPECT_TRUE(converter.running());
    if (inner.empty()) inner.push_back(converter.Start(Options(folder, 0, 3, 1)).outcome);
  };
  // The nested call must leave the outer run undisturbed, and running() must be false again
  // afterwards so that a later Start can work.
  EXPECT_EQ(converter.Start(Options(folder, 0, 3, 1)).outcome, RunOutcome::Finished);
  EXPECT_EQ(inner, std::vector<RunOutcome>{RunOutcome::AlreadyRunning});
  EXPECT_FALSE(converter.running());
}

}  // namespace
}  // namespace tarnwick::conversion
