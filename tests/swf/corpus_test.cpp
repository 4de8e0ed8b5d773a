// The third-party corpus (TARNWICK_CORPUS_DIR): every movie loads or is
// refused with a reason, without hanging, and `tarnwick-cli info` agrees with
// each visual case's metadata.
#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/info_command.h"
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

// Processor time of this thread, so that a busy machine does not count.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Loads a movie, plays a few frames and seeks about; a load that fails must
// say why. The time bound only catches hangs.
void exercise(const fs::path& file) {
  const double start = cpuSeconds();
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
  const double seconds = cpuSeconds() - start;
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
  std::size_t at = json.find("\"" + key + "\"");
  if (at == std::string::npos) return {};
  at = json.find(':', at);
  if (at == std::string::npos) return {};
  const char* p = json.c_str() + at + 1;
  while (*p == ' ' || *p == '\n') ++p;
  const bool list = *p == '[';
  if (list) ++p;
  std::vector<double> out;
  for (;;) {
    while (*p == ' ' || *p == '\n' || *p == ',') ++p;
    char* end = nullptr;
    const double value = std::strtod(p, &end);
    if (end == p) break;
    out.push_back(value);
    p = end;
    if (!list) break;
  }
  return out;
}

std::string info(const fs::path& file) {
  std::ostringstream out, err;
  const std::vector<std::string> args = {file.string(), "--json"};
  EXPECT_EQ(cli::runInfo(args, out, err), 0) << file << ": " << err.str();
  return out.str();
}

TEST(Corpus, InfoCommandAgreesWithTheVisualMetadata) {
  if (!fs::is_directory(kCorpus / "visual")) GTEST_SKIP() << "no corpus at " << kCorpus;
  const auto files = movies(kCorpus / "visual", true);
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    const std::string expected = slurp(file.parent_path() / "info.json");
    const std::string got = info(file);
    for (const char* key : {"frame_size_px", "frame_rate", "frame_count"}) {
      const auto want = numbers(expected, key);
      ASSERT_FALSE(want.empty()) << file << " " << key;
      EXPECT_EQ(numbers(got, key), want) << file << " " << key << "\n" << got;
    }
  }
  // The program itself prints the same as the command run in-process.
  EXPECT_EQ(run(std::string(TARNWICK_CLI) + " info '" + files.front().string() + "' --json"), info(files.front()));
}

}  // namespace
}  // namespace tarnwick::swf
