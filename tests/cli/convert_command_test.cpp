// `tarnwick-cli convert` in-process: a fixture movie of one colour per frame
// converted, decoded and checked.
#include "cli/convert_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/png_file.h"
#include "gif_reader.h"
#include "support/swf_writer.h"

namespace tarnwick::cli {
namespace {

namespace fs = std::filesystem;

// Movie frame k is filled with kColors[k].
const std::vector<Rgb> kColors = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};

// Bytes are read in binary mode so that runs can be compared exactly. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Throws with the reader's own message when the PNG does not open, so a broken file fails the test
// instead of comparing as some colour.
Rgb PngCentre(const fs::path& path) {
  Picture picture;
  std::string error;
  if (!readPng(path, picture, error)) throw std::runtime_error(error);
  return picture.colorAt(picture.width() / 2, picture.height() / 2);
}

class ConvertCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the path keeps tests that run at the same time apart. Clearing it first
    // removes what an aborted run left behind, which would otherwise count as existing output.
    dir_ = fs::temp_directory_path() /
           ("tarnwick-convert-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    // 40 x 30 pixels at 10 frames a second.
    swf_writer::MovieWriter w(10, {0, 0, 800, 600}, 10.0);
    // Each rectangle covers the stage and goes one depth above the last, so nothing has to be
    // removed: after the k-th pass the topmost one, in kColors[k], hides the rest. Ids start at 1.
    for (std::size_t k = 0; k < kColors.size(); ++k) {
      const auto id = static_cast<std::uint16_t>(k + 1);
      w.defineRectangle(id, {0, 0, 800, 600}, {kColors[k].r, kColors[k].g, kColors[k].b, 255});
      w.place(id, id);
      w.showFrame();
    }
    w.writeFile(movie());
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path movie() const { return dir_ / "movie.swf"; }
  fs::path out() const { return dir_ / "out"; }

  // Runs the command on the fixture movie into out(), with `answers` as input.
  int Convert(std::vector<std::string> args, const std::string& answers = "", bool terminal = false) {
    // The movie and folder go in front of the test's own options. `args` is a copy, so the
    // caller's list stays as it was.
    args.insert(args.begin(), {movie().string(), "--to-folder", out().string()});
    std::istringstream in(answers);
    // Emptied before each run, so a test that converts twice checks only the messages of the
    // latest run.
    output_.str("");
    errors_.str("");
    return runConvert(args, {in, output_, errors_, terminal, false});
  }

  fs::path dir_;
  std::ostringstream output_, errors_;
};

TEST_F(ConvertCommand, AnimatedGifHoldsOnePictureOfEachFrameAtTheOutputSize) {
  ASSERT_EQ(Convert({"--format", "gif"}), kConvertDone) << errors_.str();
  GifScreens gif = ReadGif((out() / "movie.gif").string());
  EXPECT_EQ(gif.width, 40);
  EXPECT_EQ(gif.height, 30);
  // Frames 0 to 5 are five steps: five pictures, frames 0 to 4.
  ASSERT_EQ(gif.screens.size(), 5u);
  // Pixels are stored row by row: row 15 of 40 pixels plus column 20 is index 620, the middle of
  // the 40 x 30 picture.
  for (std::size_t k = 0; k < gif.screens.size(); ++k) EXPECT_EQ(gif.screens[k][15 * 40 + 20], kColors[k]) << k;
  EXPECT_NE(output_.str().find("1 file(s) written, 0 skipped, 0 failed"), std::string::npos) << output_.str();

  // movie.gif exists from the first run and there is no terminal to ask on, so without
  // --overwrite=all the old 40 x 30 file would stay. Starting at 2 leaves three steps up to frame
  // 5: frames 2, 3 and 4. The `=` spelling of the options is exercised as well.
  ASSERT_EQ(Convert({"--format=gif", "--size=20x16", "--overwrite=all", "--start=2"}), kConvertDone);
  gif = ReadGif((out() / "movie.gif").string());
  EXPECT_EQ(gif.width, 20);
  EXPECT_EQ(gif.height, 16);
  ASSERT_EQ(gif.screens.size(), 3u);
  EXPECT_EQ(gif.screens[0][8 * 20 + 10], kColors[2]);
}

TEST_F(ConvertCommand, StillsAreNumberedAndOpenInIdentify) {
  // 5 / 2 is 2.5, and the half goes to the even number, 2. Rounding it up would give a third
  // picture, movie2.png.
  ASSERT_EQ(Convert({"--format", "png", "--step", "2"}), kConvertDone) << errors_.str();
  // Round(5 / 2) = 2 pictures, frames 0 and 2.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out())) names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"movie0.png", "movie1.png"}));
  EXPECT_EQ(PngCentre(out() / "movie0.png"), kColors[0]);
  EXPECT_EQ(PngCentre(out() / "movie1.png"), kColors[2]);
  for (const std::string& name : names) {
    // A decoder from outside the project opens the files too, so an error shared by the PNG writer
    // and readPng would not go unnoticed. Only the exit status counts; the test fails where
    // /usr/bin/identify is not installed.
    const std::string command = "/usr/bin/identify '" + (out() / name).string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << name;
  }
}

TEST_F(ConvertCommand, TimedCaptureTakesAPictureEverySixtyMillisecondsOfMovieTime) {
  ASSERT_EQ(Convert({"--format", "png", "--count", "5"}), kConvertDone) << errors_.str();
  // At 100 ms a frame: 0, 60, 120, 180 and 240 ms show frames 0, 0, 1, 1, 2.
  const std::vector<Rgb> expected = {kColors[0], kColors[0], kColors[1], kColors[1], kColors[2]};
  std::vector<std::string> first;
  for (int k = 0; k < 5; ++k) {
    const fs::path file = out() / ("movie" + std::to_string(k) + ".png");
    EXPECT_EQ(PngCentre(file), expected[static_cast<std::size_t>(k)]) << k;
    first.push_back(ReadAll(file));
  }
  // The same capture again must give the same bytes: pictures follow movie time, not how fast the
  // run goes.
  ASSERT_EQ(Convert({"--format", "png", "--count", "5", "--overwrite", "all"}), kConvertDone);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(ReadAll(out() / ("movie" + std::to_string(k) + ".png")), first[static_cast<std::size_t>(k)]) << k;
}

TEST_F(ConvertCommand, ExistingFilesAreReplacedOnlyWhenAllowed) {
  struct Case {
    std::vector<std::string> args;
    std::string answers;
    bool terminal;
    int exit_code;
    std::vector<bool> replaced;  // movie0.png, movie1.png
  };
  // Without --overwrite the command asks about each file in turn, movie0.png first. "n" then "y"
  // therefore keeps the first and replaces the second, one "a" covers both, and "c" ends the run
  // with neither touched and the partial exit code.
  const std::vector<Case> cases = {
      {{"--overwrite", "none"}, "", true, kConvertDone, {false, false}},
      {{"--overwrite", "all"}, "", false, kConvertDone, {true, true}},
      {{}, "y\ny\n", false, kConvertDone, {false, false}},  // asking needs a terminal
      {{}, "n\ny\n", true, kConvertDone, {false, true}},
      {{}, "what\na\n", true, kConvertDone, {true, true}},  // asked again after a wrong answer
      {{}, "c\n", true, kConvertPartial, {false, false}},
  };
  for (const Case& c : cases) {
    // Both files are reset for every case, since an earlier one may have replaced them. The
    // temporary stream closes at the end of the statement, so the text is on disk before the
    // command runs.
    for (const char* name : {"movie0.png", "movie1.png"}) std::ofstream(out() / name) << "old";
    // A step of 2 gives exactly two pictures, enough for the answers to differ between files.
    std::vector<std::string> args = {"--format", "png", "--step", "2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Convert(args, c.answers, c.terminal), c.exit_code) << c.answers << errors_.str();
    EXPECT_EQ(ReadAll(out() / "movie0.png") != "old", c.replaced[0]) << c.answers;
    EXPECT_EQ(ReadAll(out() / "movie1.png") != "old", c.replaced[1]) << c.answers;
  }
}

TEST_F(ConvertCommand, ProblemsGiveOneLineAndTheirExitCode) {
  std::ofstream(dir_ / "garbage.swf") << "not a movie";
  std::ofstream(dir_ / "file") << "x";
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  };
  // Calls runConvert directly, as Convert would add the fixture's movie and folder. Option values
  // that are wrong for the movie, such as --end 9 when the last frame is 5, are bad arguments;
  // unusable files, folders and sizes are refusals.
  const std::vector<Case> cases = {
      {{(dir_ / "missing.swf").string()}, kConvertRefused, "missing.swf: no such movie file"},
      {{(dir_ / "garbage.swf").string()}, kConvertRefused, "garbage.swf: cannot read the movie"},
      {{movie().string(), "--to-folder", (dir_ / "file").string()}, kConvertRefused, "not a folder"},
      {{movie().string(), "--to-folder", (dir_ / "no/such").string()}, kConvertRefused, "no such folder"},
      {{movie().string(), "--format", "webp"}, kConvertBadArguments, "--format needs"},
      {{movie().string(), "--end", "9"}, kConvertBadArguments, "beyond the last frame"},
      {{movie().string(), "--quality=best", "--size=10000x10000"}, kConvertRefused, "exceed the maximum"},
  };
  for (const Case& c : cases) {
    std::istringstream in;
    std::ostringstream output, errors;
    EXPECT_EQ(runConvert(c.args, {in, output, errors, false, false}), c.exit_code) << c.message;
    EXPECT_NE(errors.str().find(c.message), std::string::npos) << errors.str();
  }
}

}  // namespace
}  // namespace tarnwick::cli
