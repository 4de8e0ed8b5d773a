// The committed demo movie is what the tool writes now, and it converts.
#include "demo_movie.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/convert_command.h"
#include "gif_reader.h"

namespace tarnwick::cli {
namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(TARNWICK_SOURCE_DIR) / "assets/demo/demo.swf";

TEST(DemoMovie, CommittedFileIsWhatTheToolWrites) {
  std::ifstream in(kDemo, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::vector<std::uint8_t> written = demo::DemoMovieBytes();
  // Both sides are compared whole as strings, so one differing or missing byte fails. A demo file
  // that cannot be opened leaves the stream empty and fails here too, with the command that writes
  // the file in the message.
  EXPECT_EQ(bytes.str(), std::string(written.begin(), written.end())) << "run build/release/tools/demo-movie/demo-movie " << kDemo;
}

TEST(DemoMovie, ConvertsToAnAnimatedGif) {
  const fs::path out = fs::temp_directory_path() / "tarnwick-demo-convert";
  // The folder name is fixed, so a GIF left by an earlier run that broke off must go before this
  // one is read.
  fs::remove_all(out);
  std::istringstream in;
  std::ostringstream output, errors;
  const std::vector<std::string> args = {kDemo.string(), "--to-folder", out.string(), "--format", "gif"};
  ASSERT_EQ(runConvert(args, {in, output, errors, false, false}), kConvertDone) << errors.str();
  EXPECT_EQ(errors.str(), "");
  const GifScreens gif = ReadGif((out / "demo.gif").string());
  EXPECT_EQ(gif.width, 400);
  EXPECT_EQ(gif.height, 300);
  // With 39 screens, index 19 below is the middle one, with 19 on either side.
  EXPECT_EQ(gif.screens.size(), 39u);
  // The pictures move: the first and the middle one differ.
  EXPECT_NE(gif.screens.front(), gif.screens[19]);
  fs::remove_all(out);
}

}  // namespace
}  // namespace tarnwick::cli
