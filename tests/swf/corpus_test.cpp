// The third-party corpus (TARNWICK_CORPUS_DIR): every movie loads or is
// refused with a reason, without hanging, and `tarnwick-cli info` agrees with
// each visual case's metadata.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "swf/player.h"

namespace tarnwick::swf {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = TARNWICK_CORPUS_DIR;

std::vector<fs::path> movies(const fs::path& folder, bool nested) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::path file = nested ? entry.path() / "movie.swf" : entry.path();
    if (file.extension() == ".swf" && fs::is_regular_file(file)) out.push_back(file);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Loads a movie, plays a few frames and seeks about; a load that fails must
// say why. The time bound only catches hangs.
void exercise(const fs::path& file) {
  const auto start = std::chrono::steady_clock::now();
  Player player;
  player.SetMovie(file.string());
  if (player.ReadyState() == Player::kReadyStateComplete) {
    for (int i = 0; i < 3; ++i) player.Tick();
    player.GotoFrame(std::min(player.TotalFrames() - 1, 20));
    player.GotoFrame(1);
    EXPECT_GE(player.TotalFrames(), 1) << file;
  } else {
    EXPECT_FALSE(player.LoadError().empty()) << file;
  }
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 2.0) << file << " took " << seconds << " s";
}

TEST(Corpus, RobustnessMoviesLoadOrAreRefusedWithAReason) {
  if (!fs::is_directory(kCorpus / "robustness")) GTEST_SKIP() << "no corpus at " << kCorpus;
  const auto files = movies(kCorpus / "robustness", false);
  EXPECT_FALSE(files.empty());
  for (const auto& file : files) exercise(file);
}

TEST(Corpus, VisualMoviesLoad) {
  if (!fs::is_directory(kCorpus / "visual")) GTEST_SKIP() << "no corpus at " << kCorpus;
  const auto files = movies(kCorpus / "visual", true);
  EXPECT_FALSE(files.empty());
  for (const auto& file : files) {
    exercise(file);
    Player player;
    player.SetMovie(file.string());
    EXPECT_EQ(player.ReadyState(), Player::kReadyStateComplete) << file << ": " << player.LoadError();
  }
}

std::string slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buffer{};
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  return out;
}

// The numbers after "key": a single number or a list of them.
std::vector<double> numbers(const std::string& json, const std::string& key) {
  std::smatch m;
  const std::regex pattern("\"" + key + "\"\\s*:\\s*(\\[[^\\]]*\\]|[-0-9.eE]+)");
  if (!std::regex_search(json, m, pattern)) return {};
  std::vector<double> out;
  const std::string text = m[1];
  const std::regex number("[-0-9.eE]+");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it) {
    out.push_back(std::stod(it->str()));
  }
  return out;
}

TEST(Corpus, InfoCommandAgreesWithTheVisualMetadata) {
  if (!fs::is_directory(kCorpus / "visual")) GTEST_SKIP() << "no corpus at " << kCorpus;
  int checked = 0;
  for (const auto& file : movies(kCorpus / "visual", true)) {
    const std::string expected = slurp(file.parent_path() / "info.json");
    const std::string got = run(std::string(TARNWICK_CLI) + " info '" + file.string() + "' --json");
    for (const char* key : {"frame_size_px", "frame_rate", "frame_count"}) {
      const auto want = numbers(expected, key);
      ASSERT_FALSE(want.empty()) << file << " " << key;
      EXPECT_EQ(numbers(got, key), want) << file << " " << key << "\n" << got;
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace tarnwick::swf
