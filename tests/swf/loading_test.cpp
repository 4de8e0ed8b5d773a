// Files loaded by scripts: only from the movie's folder and below, at the
// end of the tick that asked for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/action_writer.h"
#include "support/swf_writer.h"
#include "swf/avm1/loader.h"
#include "swf/player.h"

namespace tarnwick::swf {
namespace {

namespace fs = std::filesystem;
using swf_writer::ActionWriter;
using swf_writer::MovieWriter;

constexpr std::uint8_t kTrace = 0x26, kGetVariable = 0x1C, kGetUrl2 = 0x9A, kLoadVariables = 0x80,
                       kLoadTarget = 0x40, kCallMethod = 0x52, kPop = 0x17, kGetProperty = 0x22;
constexpr std::uint8_t kWidth = 8, kHeight = 9;

// A GIF of 3 by 2 pixels.
const std::string kSmallGif(
    "GIF89a\x03\x00\x02\x00\x80\x00\x00\xFF\x00\x00\x00\x00\xFF\x2C\x00\x00\x00\x00\x03\x00\x02\x00\x00"
    "\x02\x05\x0C\xC1\x10\x0C\x51\x00\x3B",
    38);

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class LoadingFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarnwick-load-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    top_ = pattern;
    movie_ = top_ / "movie";
    writeFile(movie_ / "vars.txt", "myVar=inside");
    writeFile(movie_ / "sub" / "vars.txt", "myVar=below");
    writeFile(top_ / "secret.txt", "myVar=secret");
    fs::create_symlink(top_ / "secret.txt", movie_ / "link.txt");
    fs::create_directory_symlink(top_, movie_ / "linkdir");
  }
  void TearDown() override { fs::remove_all(top_); }

  // Frame 1 loads `url` as variables of _level0 and traces myVar at once;
  // frame 2 traces it again.
  std::vector<std::string> play(const std::string& url, std::vector<std::string>& log) {
    MovieWriter w(8);
    ActionWriter load;
    load.pushString(url).pushString("_level0").raw(kGetUrl2, {kLoadVariables});
    load.pushString("myVar").raw(kGetVariable).raw(kTrace);
    w.doAction(load.bytes());
    w.showFrame();
    w.doAction(ActionWriter().pushString("myVar").raw(kGetVariable).raw(kTrace).bytes());
    w.showFrame();
    return run(w, log);
  }

  // Plays the movie `w` writes, from the movie's folder, for one tick.
  std::vector<std::string> run(MovieWriter& w, std::vector<std::string>& log) {
    const auto bytes = w.bytes();
    std::ofstream(movie_ / "movie.swf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::vector<std::string> lines;
    Player player;
    player.SetTraceHandler([&lines](const std::string& line) { lines.push_back(line); });
    player.SetLogHandler([&log](const std::string& line) { log.push_back(line); });
    player.SetMovie((movie_ / "movie.swf").string());
    EXPECT_EQ(player.ReadyState(), Player::kReadyStateComplete) << player.LoadError();
    player.Tick();
    return lines;
  }

  fs::path top_;
  fs::path movie_;
};

TEST_F(LoadingFolder, ReadsOnlyFilesInTheMoviesFolderOrBelow) {
  const std::string outside = (top_ / "secret.txt").string();
  const struct {
    std::string url;
    const char* loaded;  // null: refused
  } cases[] = {
      {"vars.txt", "inside"},
      {"sub/vars.txt", "below"},
      {"sub/../vars.txt", "inside"},
      {"sub%2Fvars.txt?ignored=1#too", "below"},
      {"file://" + (movie_ / "vars.txt").string(), "inside"},
      {"../secret.txt", nullptr},
      {"sub/../../secret.txt", nullptr},
      {"%2E%2E/secret.txt", nullptr},
      {"..\\secret.txt", nullptr},
      {outside, nullptr},
      {(movie_ / "vars.txt").string(), nullptr},
      {"file://" + outside, nullptr},
      {"link.txt", nullptr},
      {"linkdir/secret.txt", nullptr},
      {"http://example.com/vars.txt", nullptr},
      {"https://example.com/vars.txt", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    std::vector<std::string> log;
    const auto lines = play(c.url, log);
    const std::vector<std::string> expected{"undefined", c.loaded ? c.loaded : "undefined"};
    EXPECT_EQ(lines, expected) << c.url;
    if (!c.loaded) {
      EXPECT_EQ(log.size(), 1u) << c.url;
      if (!log.empty()) {
        EXPECT_NE(log[0].find("load refused"), std::string::npos) << log[0];
      }
    }
  }
}

TEST_F(LoadingFolder, AMissingFileIsLoggedAndChangesNothing) {
  std::vector<std::string> log;
  EXPECT_EQ(play("absent.txt", log), (std::vector<std::string>{"undefined", "undefined"}));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("no such file"), std::string::npos) << log[0];
}

TEST_F(LoadingFolder, APictureBecomesTheClipsContent) {
  writeFile(movie_ / "small.gif", kSmallGif);
  writeFile(movie_ / "broken.gif", "GIF89a\x03\x00\x02\x00 not a picture");
  const struct {
    const char* url;
    std::vector<std::string> traced;  // the clip's _width and _height
    const char* logged;               // null: nothing
  } cases[] = {
      {"small.gif", {"3", "2"}, nullptr},
      {"broken.gif", {"0", "0"}, "load failed"},
      {"vars.txt", {"0", "0"}, nullptr},
  };
  for (const auto& c : cases) {
    // Frame 1 makes the clip c and loads the file into it; frame 2 traces its size.
    MovieWriter w(8);
    ActionWriter load;
    load.pushInteger(1).pushString("c").pushInteger(2).pushString("_root").raw(kGetVariable);
    load.pushString("createEmptyMovieClip").raw(kCallMethod).raw(kPop);
    load.pushString(c.url).pushString("c").raw(kGetUrl2, {kLoadTarget});
    w.doAction(load.bytes());
    w.showFrame();
    ActionWriter size;
    for (std::uint8_t property : {kWidth, kHeight}) {
      size.pushString("c").pushInteger(property).raw(kGetProperty).raw(kTrace);
    }
    w.doAction(size.bytes());
    w.showFrame();
    std::vector<std::string> log;
    EXPECT_EQ(run(w, log), c.traced) << c.url;
    if (c.logged) {
      ASSERT_EQ(log.size(), 1u) << c.url;
      EXPECT_NE(log[0].find(c.logged), std::string::npos) << log[0];
    } else {
      EXPECT_TRUE(log.empty()) << c.url << ": " << (log.empty() ? "" : log[0]);
    }
  }
}

TEST(LoadedText, DecodesAsTheFileSays) {
  EXPECT_EQ(avm1::decodeText("\xEF\xBB\xBF" "a\xC3\xA9"), "a\xC3\xA9");
  EXPECT_EQ(avm1::decodeText("a\xE9"), "a\xC3\xA9");  // Latin-1
  EXPECT_EQ(avm1::decodeText(std::string("\xFF\xFE" "a\0\xE9\0", 6)), "a\xC3\xA9");
  EXPECT_EQ(avm1::decodeText(std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6)), "\xF0\x9F\x98\x80");
  const auto pairs = avm1::decodeForm("a=1+2&&b=%41%2&c&=x&d=e=f");
  const std::vector<std::pair<std::string, std::string>> expected{
      {"a", "1 2"}, {"b", "A%2"}, {"c", ""}, {"", "x"}, {"d", "e=f"}};
  EXPECT_EQ(pairs, expected);
  EXPECT_EQ(avm1::encodeFormPart("a b_-.*\xC3\xA9"), "a%20b%5F%2D%2E%2A%C3%A9");
}

}  // namespace
}  // namespace tarnwick::swf
