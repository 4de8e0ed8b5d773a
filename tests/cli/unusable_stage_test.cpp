// Movies whose stage cannot be drawn: refused without --size, with a
// message that gives the stage and the way out; drawn with one.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/png_file.h"
#include "command_line_run.h"
#include "support/swf_writer.h"

namespace tarnwick::cli {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder, named after the test, so tests running side by side do not share
// files. The movie lies in the folder itself and results go to "out" below it, which lets
// OutIsEmpty judge the results alone.
class UnusableStage : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tarnwick-stage-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes a one-frame movie with a red rectangle and returns its path. Coordinates are in twips,
  // 20 to a pixel, so the 400 x 400 rectangle covers 20 x 20 px. Each call writes the same file
  // name, so a movie is good only until the next call in that test.
  std::string Movie(const swf::Rect& stage) {
    swf_writer::MovieWriter w(8, stage, 12.0);
    w.defineRectangle(1, {0, 0, 400, 400}, {200, 20, 20, 255});
    w.place(1, 1);
    w.showFrame();
    const fs::path path = dir_ / "movie.swf";
    w.writeFile(path);
    return path.string();
  }
  // An empty name gives the folder itself with a slash at the end, which the convert tests pass to
  // --to-folder.
  std::string Out(const char* name) const { return (dir_ / "out" / name).string(); }
  bool OutIsEmpty() const { return fs::is_empty(dir_ / "out"); }

  fs::path dir_;
};

TEST_F(UnusableStage, FrameIsRefusedWithoutSizeAndDrawnWithOne) {
  struct Case {
    swf::Rect stage;
    std::string says;
  };
  // Stages are left, top, right, bottom: {2000, 0, 0, 600} is (0 - 2000) / 20 = -100 px wide.
  // 32768 px is one past the side limit. The last case keeps both sides within it, but 20000 x
  // 20000 = 400,000,000 px passes the limit on the total. Most texts are cut short, since only the
  // start of the message is compared.
  const std::vector<Case> cases = {
      {{0, 0, 0, 0}, "its stage is 0 x 0 px, too small to draw; give the picture's size with --size WxH\n"},
      {{0, 0, 10, 600}, "its stage is 0.5 x 30 px, too small to draw"},
      {{2000, 0, 0, 600}, "its stage is -100 x 30 px, too small to draw"},
      {{0, 0, 32768 * 20, 600}, "its stage is 32768 x 30 px, too large to draw (at most 32767 px a side and "},
      {{-20000 * 20, 0, 0, 20000 * 20}, "its stage is 20000 x 20000 px, too large to draw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const std::string movie = Movie(c.stage);
    const Outcome refused = Invoke({"frame", movie, "--frame", "0", "-o", Out("refused.png")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(refused.err.starts_with("tarnwick-cli frame: " + movie + ": " + c.says)) << refused.err;
    EXPECT_TRUE(OutIsEmpty());

    const Outcome drawn = Invoke({"frame", movie, "--frame", "0", "--size", "30x20", "-o", Out("drawn.png")});
    EXPECT_EQ(drawn.code, 0) << drawn.err;
    Picture picture;
    std::string error;
    ASSERT_TRUE(readPng(Out("drawn.png"), picture, error)) << error;
    EXPECT_EQ(picture.width(), 30);
    EXPECT_EQ(picture.height(), 20);
    // The next case expects an empty folder after its refusal, so this picture must not stay.
    fs::remove(Out("drawn.png"));
  }
}

// 40000 x 30 is only 1,200,000 px, so the side limit alone causes the refusal. The exit code is 3
// here, where the frame command gives 1.
TEST_F(UnusableStage, ConvertRefusesAStageTooLargeUnlessGivenASize) {
  const std::string movie = Movie({0, 0, 40000 * 20, 600});
  const Outcome refused = Invoke({"convert", movie, "--to-folder", Out(""), "--format", "png"});
  EXPECT_EQ(refused.code, 3);
  EXPECT_EQ(refused.err, "tarnwick-cli convert: " + movie +
                             ": its stage is 40000 x 30 px, too large to draw (at most 32767 px a side and "
                             "268435456 px in all); give the picture's size with --size WxH\n");
  EXPECT_TRUE(OutIsEmpty());

  const Outcome drawn = Invoke({"convert", movie, "--to-folder", Out(""), "--format", "png", "--size", "40x30"});
  EXPECT_EQ(drawn.code, 0) << drawn.err;
  EXPECT_FALSE(OutIsEmpty());
}

TEST_F(UnusableStage, AStageBelowOnePixelConvertsAtThePanelSize) {
  // The main window's rule: a side below one pixel takes the movie panel's.
  const std::string movie = Movie({0, 0, 0, 0});
  // The same 0 x 0 stage that the frame command refuses goes through here without --size.
  const Outcome run = Invoke({"convert", movie, "--to-folder", Out(""), "--format", "png"});
  EXPECT_EQ(run.code, 0) << run.err;
  Picture picture;
  std::string error;
  ASSERT_TRUE(readPng(fs::directory_iterator(dir_ / "out")->path(), picture, error)) << error;
  EXPECT_EQ(picture.width(), 478);
  EXPECT_EQ(picture.height(), 318);
}

TEST_F(UnusableStage, AFrameThatCannotBeWrittenLeavesNothing) {
  // 800 x 600 twips is a 40 x 30 px stage, which can be drawn, so the failure comes from the
  // output folder that does not exist. The command must not create that folder either.
  const std::string movie = Movie({0, 0, 800, 600});
  const Outcome run = Invoke({"frame", movie, "--frame", "0", "-o", (dir_ / "missing" / "f.png").string()});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.err.starts_with("tarnwick-cli frame: ")) << run.err;
  EXPECT_NE(run.err.find("missing/f.png"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

}  // namespace
}  // namespace tarnwick::cli
