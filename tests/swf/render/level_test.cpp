// Movies loaded into levels above 0: each level is drawn over the lower
// ones, and an unloaded level leaves what is below it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/action_writer.h"
#include "support/swf_writer.h"
#include "swf/render/render.h"

namespace tarnwick::swf::render {
namespace {

namespace fs = std::filesystem;
using swf_writer::ActionWriter;
using swf_writer::MovieWriter;

constexpr std::uint8_t kGetUrl2 = 0x9A;

// loadMovieNum(url, n); an empty url unloads the level.
ActionWriter loadMovieNum(const std::string& url, int level) {
  ActionWriter w;
  w.pushString(url).pushString("_level" + std::to_string(level)).raw(kGetUrl2, {0});
  return w;
}

void writeMovie(const fs::path& path, MovieWriter& w) {
  const auto bytes = w.bytes();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(Levels, ALoadedLevelIsDrawnAboveLowerLevelsUntilItIsUnloaded) {
  std::string pattern = (fs::temp_directory_path() / "tarnwick-levels-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  // Level 2 (blue) covers the middle, level 1 (red) the right half; level 0 is green on the left half.
  for (const auto& [name, rect, color] : {std::tuple{"red.swf", Rect{400, 0, 800, 800}, Rgba{255, 0, 0, 255}},
                                          std::tuple{"blue.swf", Rect{200, 0, 600, 800}, Rgba{0, 0, 255, 255}}}) {
    MovieWriter child(8, {0, 0, 800, 800});
    child.defineRectangle(1, rect, color);
    child.place(1, 1);
    child.showFrame();
    writeMovie(folder / name, child);
  }
  MovieWriter w(8, {0, 0, 800, 800});
  w.background({255, 255, 255, 255});
  w.defineRectangle(1, {0, 0, 400, 800}, {0, 255, 0, 255});
  w.place(1, 1);
  // Loaded in the opposite order of their levels: the level, not the order, decides.
  w.doAction(loadMovieNum("blue.swf", 2).bytes());
  w.doAction(loadMovieNum("red.swf", 1).bytes());
  w.showFrame();
  w.doAction(loadMovieNum("", 2).bytes());
  w.showFrame();
  writeMovie(folder / "movie.swf", w);

  Player player;
  player.SetMovie((folder / "movie.swf").string());
  ASSERT_EQ(player.ReadyState(), Player::kReadyStateComplete) << player.LoadError();
  Picture picture;
  render(player, picture, 40, 40, {});
  const Rgb green{0, 255, 0}, red{255, 0, 0}, blue{0, 0, 255};
  EXPECT_EQ(picture.colorAt(5, 20), green);
  EXPECT_EQ(picture.colorAt(15, 20), blue);
  EXPECT_EQ(picture.colorAt(25, 20), blue);
  EXPECT_EQ(picture.colorAt(35, 20), red);
  player.Tick();
  render(player, picture, 40, 40, {});
  EXPECT_EQ(picture.colorAt(15, 20), green);
  EXPECT_EQ(picture.colorAt(25, 20), red);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tarnwick::swf::render
