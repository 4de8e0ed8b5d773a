// `tarnwick-cli frame` end to end: a fixture movie in, a PNG of the wanted
// frame out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/png_file.h"
#include "support/swf_writer.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// Runs `tarnwick-cli frame ARGS`; the exit status.
int run(const std::string& args) { return std::system((std::string(TARNWICK_CLI) + " frame " + args + " >/dev/null 2>&1").c_str()); }

// Each test gets its own directory holding a freshly written two-frame movie, so the command works
// on real files and the tests share no output.
class FrameCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, which keeps tests apart even when they run in parallel
    // processes.
    dir_ = fs::temp_directory_path() / ("tarnwick-frame-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // Frame 0 red, frame 1 blue, 20 x 10 pixels.
    swf_writer::MovieWriter w(10, {0, 0, 400, 200});
    w.defineRectangle(1, {0, 0, 400, 200}, {255, 0, 0, 255});
    w.defineRectangle(2, {0, 0, 400, 200}, {0, 0, 255, 255});
    w.place(1, 1);
    w.showFrame();
    // The red rectangle stays at depth 1, so frame 1 shows blue only because depth 2 covers it.
    w.place(2, 2);
    w.showFrame();
    w.writeFile(dir_ / "movie.swf");
  }
  // Runs even after a failed ASSERT ends the test body early, so the directory goes either way.
  void TearDown() override { fs::remove_all(dir_); }

  // Hands the size back through `width` and `height`; an empty picture gives a default colour, as
  // it has no middle pixel to read.
  Rgb centre(const fs::path& png, int& width, int& height) {
    Picture p;
    std::string error;
    EXPECT_TRUE(cli::readPng(png, p, error)) << error;
    width = p.width();
    height = p.height();
    return p.empty() ? Rgb{} : p.colorAt(p.width() / 2, p.height() / 2);
  }

  fs::path dir_;
};

TEST_F(FrameCommand, WritesTheWantedFrameAtTheWantedSize) {
  const std::string movie = (dir_ / "movie.swf").string();
  int w = 0, h = 0;
  // Without --size the picture takes the stage's size: 400 x 200 twips at 20 to the pixel is 20 x
  // 10.
  ASSERT_EQ(run(movie + " --frame 0 -o " + (dir_ / "a.png").string()), 0);
  EXPECT_EQ(centre(dir_ / "a.png", w, h), (Rgb{255, 0, 0}));
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 10);
  // One tick moves on from frame 0 to frame 1, hence blue.
  ASSERT_EQ(run(movie + " --ticks 1 --size 60x30 --quality low -o " + (dir_ / "b.png").string()), 0);
  EXPECT_EQ(centre(dir_ / "b.png", w, h), (Rgb{0, 0, 255}));
  EXPECT_EQ(w, 60);
  EXPECT_EQ(h, 30);
}

TEST_F(FrameCommand, RefusesBadArgumentsAndMovies) {
  const std::string movie = (dir_ / "movie.swf").string();
  const std::string out = " -o " + (dir_ / "x.png").string();
  EXPECT_NE(run(movie + out), 0);                                   // neither --frame nor --ticks
  EXPECT_NE(run(movie + " --frame 0 --ticks 1" + out), 0);          // both
  EXPECT_NE(run(movie + " --frame 0 --size 10" + out), 0);          // no height
  EXPECT_NE(run(movie + " --frame 0 --quality best" + out), 0);
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // command reads it.
  std::ofstream(dir_ / "bad.swf") << "not a movie";
  EXPECT_NE(run((dir_ / "bad.swf").string() + " --frame 0" + out), 0);
  // Every run above names this same output, so one check covers them all.
  EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

}  // namespace
}  // namespace tarnwick
