// `tarnwick-cli convert` with several movies and folders: where each movie's
// pictures go, what the report says, skipping done movies, failures that do
// not stop the batch, and pictures that do not depend on --jobs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/batch_display.h"
#include "cli/batch_report.h"
#include "cli/convert_command.h"
#include "gif_reader.h"
#include "support/swf_writer.h"

namespace tarnwick::cli {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, without line-end translation on Windows. A file
// that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every file below `folder`, by its path below it, with its bytes.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
  // The map sorts by path, so two folders compare equal when they hold the same names and bytes,
  // whatever the order in which the files were written or listed.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Folders themselves are not recorded, so an empty sub-folder goes unnoticed.
    if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).string()] = ReadAll(entry.path());
  }
  return files;
}

// getline drops the line break, and a break at the very end adds no empty line, so the size is the
// number of lines printed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A movie of `frames` frames of width x height pixels: a square of `shade`
// moving right by two pixels a frame over a white stage.
void WriteMovie(const fs::path& path, int width, int height, int frames, std::uint8_t shade = 0) {
  fs::create_directories(path.parent_path());
  // SWF measures in twips, 20 to the pixel, hence the factor on width and height.
  swf_writer::MovieWriter w(10, {0, 0, width * 20, height * 20}, 12.0);
  w.defineRectangle(1, {0, 0, width * 20, height * 20}, {255, 255, 255, 255});
  // 200 twips make a square of 10 pixels. `shade` is its red part beside full blue, so 0 gives
  // blue and 200 gives violet, which lets a test tell two movies apart.
  w.defineRectangle(2, {0, 0, 200, 200}, {shade, 0, 255, 255});
  w.place(1, 1);
  w.place(2, 2);
  for (int k = 0; k < frames; ++k) {
    // 40 twips a frame are the two pixels of movement, and 100 puts the square 5 pixels down.
    // Frame 0 shows it where it was first placed.
    if (k > 0) w.move(2, swf::Matrix{1, 0, 0, 1, 40.0 * k, 100});
    w.showFrame();
  }
  w.writeFile(path);
}

// Gives each test an empty folder of its own and a way to run the command there, keeping the
// printed text for the checks.
class ConvertBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder bears the name of the running test, so tests of this fixture with different names
    // do not touch each other's files.
    dir_ = fs::temp_directory_path() /
           ("tarnwick-batch-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left; old pictures would upset the checks on
    // which files exist.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the command with `args`; stdout and stderr land in output_ and errors_.
  int Convert(const std::vector<std::string>& args) {
    std::istringstream in;
    // Both streams are emptied before the run, so the checks that follow see the text of the
    // latest call only.
    output_.str("");
    errors_.str("");
    return runConvert(args, {in, output_, errors_, false, false});
  }

  std::string Path(const std::string& below) const { return (dir_ / below).string(); }

  fs::path dir_;
  std::ostringstream output_, errors_;
};

// Pictures keep the path of their movie below the folder that was given, while a movie given by
// name lands directly in the output folder.
TEST_F(ConvertBatch, FoldersKeepTheirSubFoldersAndEachMovieItsOwnSizeAndFrames) {
  WriteMovie(dir_ / "in/intro.swf", 40, 30, 4);
  WriteMovie(dir_ / "in/x/intro.swf", 50, 20, 6);
  // The extension in capitals must be recognised too; its picture is among the expected ones.
  WriteMovie(dir_ / "in/x/y/intro.SWF", 30, 30, 3);
  WriteMovie(dir_ / "elsewhere/other.swf", 20, 20, 5);
  // A file that is no movie by its extension must be passed over: the summary below counts four
  // movies and no failure.
  std::ofstream(dir_ / "in/notes.txt") << "not a movie";

  ASSERT_EQ(Convert({Path("in"), Path("elsewhere/other.swf"), "--recursive", "--to-folder", Path("out"), "--jobs=2"}),
            kConvertDone)
      << errors_.str();
  struct Expected {
    std::string file;
    int width, height;
    std::size_t pictures;  // frames - 1 steps of one frame
  };
  // The pictures are one fewer than the frames: 4, 6, 3 and 5 frames give 3, 5, 2 and 4.
  const std::vector<Expected> expected = {{"intro.gif", 40, 30, 3},
                                          {"x/intro.gif", 50, 20, 5},
                                          {"x/y/intro.gif", 30, 30, 2},
                                          {"other.gif", 20, 20, 4}};
  std::vector<std::string> names;
  // Two jobs may finish in either order, but the map hands out the names sorted, so a fixed list
  // can be compared.
  for (const auto& [name, bytes] : FilesBelow(dir_ / "out")) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"intro.gif", "other.gif", "x/intro.gif", "x/y/intro.gif"}));
  for (const Expected& e : expected) {
    const GifScreens gif = ReadGif(Path("out/" + e.file));
    EXPECT_EQ(gif.width, e.width) << e.file;
    EXPECT_EQ(gif.height, e.height) << e.file;
    EXPECT_EQ(gif.screens.size(), e.pictures) << e.file;
  }
  EXPECT_NE(output_.str().find("4 movie(s): 4 converted, 0 skipped, 0 failed"), std::string::npos) << output_.str();

  // Without --recursive only the folder's own movies; without --to-folder
  // each movie's pictures go beside it.
  ASSERT_EQ(Convert({Path("in"), "--format", "png", "--end", "1"}), kConvertDone) << errors_.str();
  // Start 0 and end 1 with a step of one frame give a single picture, numbered 0, beside the
  // movie.
  EXPECT_TRUE(fs::exists(dir_ / "in/intro0.png"));
  EXPECT_FALSE(fs::exists(dir_ / "in/x/intro0.png"));
  EXPECT_NE(output_.str().find("1 movie(s): 1 converted"), std::string::npos) << output_.str();
}

TEST_F(ConvertBatch, AFailingMovieIsReportedAndTheOthersAreConverted) {
  WriteMovie(dir_ / "in/a.swf", 20, 20, 3);
  std::ofstream(dir_ / "in/b.swf") << "not a movie";
  WriteMovie(dir_ / "in/c.swf", 20, 20, 3);
  WriteMovie(dir_ / "in/d.swf", 20, 20, 3);

  for (const std::string jobs : {"1", "2"}) {
    // The second round must begin without pictures, or those of the first would satisfy its
    // checks.
    fs::remove_all(dir_ / "out");
    // A named movie that is missing counts as a failure too, and d.swf reached
    // twice is converted once.
    EXPECT_EQ(Convert({Path("in"), Path("missing.swf"), Path("in/d.swf"), "--to-folder", Path("out"), "--jobs", jobs}),
              kConvertPartial);
    EXPECT_EQ(FilesBelow(dir_ / "out").size(), 3u) << jobs;
    for (const char* name : {"a.gif", "c.gif", "d.gif"}) EXPECT_TRUE(fs::exists(dir_ / "out" / name)) << name;
    // The five are a, b, c and d from the folder and the missing one; d, named a second time, is
    // not counted again. With the summary this makes the six lines expected below.
    EXPECT_NE(output_.str().find("5 movie(s): 3 converted, 0 skipped, 2 failed"), std::string::npos) << output_.str();
    // The summary names each failure with its cause.
    EXPECT_NE(errors_.str().find("failed: " + Path("in/b.swf") + ": cannot read the movie"), std::string::npos)
        << errors_.str();
    EXPECT_NE(errors_.str().find("failed: " + Path("missing.swf") + ": no such movie file or folder"),
              std::string::npos)
        << errors_.str();
    // One line per finished movie when the output is not a terminal.
    EXPECT_EQ(Lines(output_.str()).size(), 6u) << output_.str();
  }
}

TEST_F(ConvertBatch, QuestionsAreAskedOnlyWhileOneMovieRunsAtATime) {
  WriteMovie(dir_ / "in/a.swf", 20, 20, 3);
  WriteMovie(dir_ / "in/b.swf", 20, 20, 3);
  // The answers are used in the order of the movies, a before b: "n" then "y" keeps a0.png and
  // replaces b0.png.
  struct Case {
    std::string jobs;
    std::string answers;
    bool a_replaced, b_replaced;
  };
  const std::vector<Case> cases = {
      {"1", "n\ny\n", false, true},
      {"1", "y\nn\n", true, false},
      {"2", "y\ny\n", false, false},  // nobody is asked: ask keeps the files
  };
  for (const Case& c : cases) {
    // One picture each.
    for (const char* name : {"a0.png", "b0.png"}) {
      // Both files are set back to "old" for each case, so that any other content afterwards means
      // the picture was replaced.
      fs::create_directories(dir_ / "out");
      std::ofstream(dir_ / "out" / name) << "old";
    }
    // The command is called directly, not through Convert, because it needs these answers as input
    // and both flags on.
    std::istringstream in(c.answers);
    // Cleared for each case, so the check after the loop sees the last one only: two jobs with
    // both files kept, hence 2/2 movies and 0 pictures.
    output_.str("");
    EXPECT_EQ(runConvert(std::vector<std::string>{Path("in"), "--to-folder", Path("out"), "--format", "png", "--end",
                                                  "1", "--jobs", c.jobs},
                         {in, output_, errors_, true, true}),
              kConvertDone)
        << c.jobs << c.answers;
    EXPECT_EQ(ReadAll(dir_ / "out/a0.png") != "old", c.a_replaced) << c.jobs << c.answers;
    EXPECT_EQ(ReadAll(dir_ / "out/b0.png") != "old", c.b_replaced) << c.jobs << c.answers;
  }
  // On a terminal the batch shows one status line, redrawn in place.
  EXPECT_NE(output_.str().find("\r[####################] 2/2 movies, 0 pictures"), std::string::npos)
      << output_.str();
}

TEST(BatchDisplay, StatusLineShowsMoviesPicturesAndTimeLeft) {
  // The bar has 20 places and follows the fourth argument, not the movie count: 0.3 fills 6 places
  // although 2 of 8 would be 5. A time of -1 leaves the time out. Seconds are rounded, so 3725.6
  // becomes 3726, which is 1 hour, 2 minutes and 6 seconds.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {StatusLine(0, 8, 0, 0, -1), "[                    ] 0/8 movies, 0 pictures"},
      {StatusLine(2, 8, 37, 0.3, 42.4), "[######              ] 2/8 movies, 37 pictures, 0:42 left"},
      {StatusLine(8, 8, 400, 1, 0), "[####################] 8/8 movies, 400 pictures, 0:00 left"},
      {StatusLine(1, 1000, 12, 0.001, 3725.6), "[                    ] 1/1000 movies, 12 pictures, 1:02:06 left"},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(line, expected);
}

TEST_F(ConvertBatch, MoviesThatWouldWriteTheSameFilesAreNotBothConverted) {
  // The two movies share a file name and differ only in shade, so both would become intro.gif in
  // the one output folder.
  WriteMovie(dir_ / "one/intro.swf", 20, 20, 3, 0);
  WriteMovie(dir_ / "two/intro.swf", 20, 20, 3, 200);
  EXPECT_EQ(Convert({Path("one/intro.swf"), Path("two/intro.swf"), "--to-folder", Path("out")}), kConvertPartial);
  EXPECT_NE(errors_.str().find(Path("two/intro.swf") + ": it would write the same files as " + Path("one/intro.swf")),
            std::string::npos)
      << errors_.str();
  // The one written is the first movie's: its square is blue, not violet.
  const GifScreens gif = ReadGif(Path("out/intro.gif"));
  // Row 5, column 7 in a picture 20 pixels wide. The point lies inside the 10-pixel square both
  // where it is first placed and after its first move.
  EXPECT_EQ(gif.screens[0][5 * 20 + 7], (Rgb{0, 0, 255}));
}

TEST_F(ConvertBatch, TheReportHasALinePerMovie) {
  WriteMovie(dir_ / "in/a.swf", 20, 20, 4);
  // The quotation marks force escaping in the report, and the content makes this movie fail, so
  // one line covers both.
  std::ofstream(dir_ / "in/b \"quoted\".swf") << "not a movie";
  ASSERT_EQ(Convert({Path("in"), "--to-folder", Path("out"), "--format", "png", "--report", Path("report.jsonl"),
                     "--jobs", "1"}),
            kConvertPartial);
  const std::vector<std::string> lines = Lines(ReadAll(dir_ / "report.jsonl"));
  ASSERT_EQ(lines.size(), 2u);
  // The report's byte count must be the sum of the file sizes on disk; 4 frames give the three
  // pictures a0 to a2.
  std::uintmax_t bytes = 0;
  for (const char* name : {"a0.png", "a1.png", "a2.png"}) bytes += fs::file_size(dir_ / "out" / name);
  // Takes the escaped path without its quotation marks so that file names can be added. The length
  // is that of the plain path, so this works while the path needs no escaping.
  const std::string out = JsonString(Path("out")).substr(1, Path("out").size());
  // Compares only up to the seconds, which change from run to run.
  EXPECT_EQ(lines[0].substr(0, lines[0].find(",\"seconds\":")),
            "{\"input\":" + JsonString(Path("in/a.swf")) + ",\"outputs\":[\"" + out + "/a0.png\",\"" + out +
                "/a1.png\",\"" + out + "/a2.png\"],\"pictures\":3,\"bytes\":" + std::to_string(bytes));
  EXPECT_NE(lines[0].find(",\"status\":\"done\",\"message\":\"\"}"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"input\":" + JsonString(Path("in/b \"quoted\".swf"))), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("\"outputs\":[],\"pictures\":0,\"bytes\":0"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("\"status\":\"failed\",\"message\":\"cannot read the movie"), std::string::npos) << lines[1];
}

TEST_F(ConvertBatch, BadArgumentsStopTheBatchBeforeAnyMovie) {
  WriteMovie(dir_ / "in/a.swf", 20, 20, 3);
  std::ofstream(dir_ / "file") << "x";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--report", Path("no/such/report.jsonl")}, "cannot write the report"},
      {{"--to-folder", Path("no/such")}, "no such folder"},
      {{"--to-folder", Path("file")}, "not a folder"},
      {{"--jobs", "0"}, "--jobs needs a number from 1"},
  };
  for (const auto& [options, message] : cases) {
    // The folder and the movie inside it are both given, so the command gets more than one input;
    // the row's bad option follows them.
    std::vector<std::string> args = {Path("in"), Path("in/a.swf")};
    args.insert(args.end(), options.begin(), options.end());
    EXPECT_EQ(Convert(args), kConvertBadArguments) << message;
    EXPECT_NE(errors_.str().find(message), std::string::npos) << errors_.str();
    // Without --to-folder the picture would go beside the movie, so in the --report and --jobs
    // rows its absence shows that nothing was converted.
    EXPECT_FALSE(fs::exists(dir_ / "in/a.gif")) << message;
  }
}

TEST(JsonString, EscapesWhatJsonNeedsAndKeepsUtf8) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain/a.swf", "\"plain/a.swf\""},
      {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
      {"tab\tline\nend\r\x01", "\"tab\\tline\\nend\\r\\u0001\""},
      {"caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC\""},  // UTF-8 stays as it is
      {"latin\xE9", "\"latin\\u00e9\""},                             // a lone byte is Latin-1
      {"cut \xE2\x82", "\"cut \\u00e2\\u0082\""},                    // so is a cut sequence
      {"\xC0\xAF", "\"\\u00c0\\u00af\""},                            // and an overlong one
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json) << json;
}

TEST_F(ConvertBatch, SkipExistingLeavesOutMoviesWhosePicturesAllExist) {
  WriteMovie(dir_ / "in/a.swf", 20, 20, 5);
  WriteMovie(dir_ / "in/b.swf", 20, 20, 5);
  WriteMovie(dir_ / "in/c.swf", 20, 20, 5);
  // Frames 0 to 4 in steps of 2 give two pictures a movie. The same arguments serve both runs, so
  // only the state of the output folder differs.
  const std::vector<std::string> args = {Path("in"), "--to-folder", Path("out"), "--format", "png", "--step", "2",
                                         "--skip-existing", "--report", Path("report.jsonl")};
  ASSERT_EQ(Convert(args), kConvertDone) << errors_.str();
  ASSERT_EQ(FilesBelow(dir_ / "out").size(), 6u);  // two pictures each

  // a keeps both pictures, b lost one, c's stand-in shows it is not rewritten.
  fs::remove(dir_ / "out/b1.png");
  // The content no longer is a picture, yet the name still exists, and that alone must be enough
  // for the movie to be skipped.
  std::ofstream(dir_ / "out/c0.png") << "old";
  ASSERT_EQ(Convert(args), kConvertDone) << errors_.str();
  // One of b's two pictures was still there, but a movie is left out only when all of them exist,
  // so b is converted again.
  EXPECT_TRUE(fs::exists(dir_ / "out/b1.png"));
  EXPECT_EQ(ReadAll(dir_ / "out/c0.png"), "old");
  EXPECT_NE(output_.str().find("3 movie(s): 1 converted, 2 skipped"), std::string::npos) << output_.str();
  std::map<std::string, std::string> status;
  for (const std::string& line : Lines(ReadAll(dir_ / "report.jsonl"))) {
    // 10 is the length of the text searched for, up to and including the opening quotation mark of
    // the value. The line's beginning, {"input":", is also 10 characters long, so the path is cut
    // out from there to the next quotation mark.
    const auto at = line.find("\"status\":\"") + 10;
    status[line.substr(10, line.find('"', 10) - 10)] = line.substr(at, line.find('"', at) - at);
  }
  EXPECT_EQ(status, (std::map<std::string, std::string>{
                        {Path("in/a.swf"), "skipped"}, {Path("in/b.swf"), "done"}, {Path("in/c.swf"), "skipped"}}));

  // One movie alone is skipped the same way.
  ASSERT_EQ(Convert({Path("in/a.swf"), "--to-folder", Path("out"), "--format", "png", "--step", "2",
                     "--skip-existing"}),
            kConvertDone);
  EXPECT_NE(output_.str().find("a.swf: skipped"), std::string::npos) << output_.str();
}

TEST_F(ConvertBatch, PicturesDoNotDependOnHowManyMoviesRunAtATime) {
  for (int k = 0; k < 4; ++k) {
    // Widths from 30 to 60, lengths from 6 to 9 frames and four shades make the movies differ, so
    // a mix-up between jobs would show in the bytes.
    WriteMovie(dir_ / ("in/m" + std::to_string(k) + ".swf"), 30 + 10 * k, 24, 6 + k, static_cast<std::uint8_t>(60 * k));
  }
  for (const std::string format : {"gif", "jpg"}) {
    std::map<std::string, std::map<std::string, std::string>> runs;
    for (const std::string jobs : {"1", "2", "4"}) {
      // Each number of jobs gets its own folder, so no run finds files of another.
      const fs::path out = dir_ / ("out-" + format + "-" + jobs);
      ASSERT_EQ(Convert({Path("in"), "--to-folder", out.string(), "--format", format, "--jobs", jobs}), kConvertDone)
          << errors_.str();
      runs[jobs] = FilesBelow(out);
    }
    // The same as each movie converted on its own.
    const fs::path alone = dir_ / ("out-" + format + "-alone");
    for (int k = 0; k < 4; ++k) {
      ASSERT_EQ(Convert({Path("in/m" + std::to_string(k) + ".swf"), "--to-folder", alone.string(), "--format", format}),
                kConvertDone);
    }
    const auto expected = FilesBelow(alone);
    // At least one file for each of the four movies; otherwise equal but empty results could pass.
    EXPECT_GE(expected.size(), 4u);
    // The maps hold names and bytes, so both must match. Comparing inside EXPECT_TRUE keeps the
    // picture data out of the failure message, which names the format and the number of jobs.
    for (const auto& [jobs, files] : runs) EXPECT_TRUE(files == expected) << format << " --jobs " << jobs;
  }
}

}  // namespace
}  // namespace tarnwick::cli
