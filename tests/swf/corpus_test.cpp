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
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/info_command.h"
#include "swf/player.h"
#include "swf/swf_parser.h"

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
// say why (visual movies must load). The time bound only catches hangs.
// Returns the time taken.
double exercise(const fs::path& file, bool must_load) {
  const double start = cpuSeconds();
  Player player;
  player.SetMovie(file.string());
  if (player.ReadyState() == Player::kReadyStateComplete) {
    for (int i = 0; i < 3; ++i) player.Tick();
    player.GotoFrame(std::min(player.TotalFrames() - 1, 20));
    player.GotoFrame(1);
    EXPECT_GE(player.TotalFrames(), 1) << file;
  } else {
    EXPECT_FALSE(must_load) << file << ": " << player.LoadError();
    EXPECT_FALSE(player.LoadError().empty()) << file;
  }
  const double seconds = cpuSeconds() - start;
  EXPECT_LT(seconds, 2.0) << file << " took " << seconds << " s";
  return seconds;
}

// Exercises every file and notes the slowest in the test's output.
void exerciseAll(const std::vector<fs::path>& files, bool must_load) {
  EXPECT_FALSE(files.empty());
  double slowest = 0;
  fs::path slowest_file;
  for (const auto& file : files) {
    const double seconds = exercise(file, must_load);
    if (seconds > slowest) slowest = seconds, slowest_file = file;
  }
  ::testing::Test::RecordProperty("slowest_seconds", std::to_string(slowest));
  std::cout << files.size() << " movies, slowest " << slowest << " s of processor time: " << slowest_file << "\n";
}

TEST(Corpus, RobustnessMoviesLoadOrAreRefusedWithAReason) {
  if (!fs::is_directory(kCorpus / "robustness")) GTEST_SKIP() << "no corpus at " << kCorpus;
  exerciseAll(movies(kCorpus / "robustness", false), false);
}

TEST(Corpus, VisualMoviesLoad) {
  if (!fs::is_directory(kCorpus / "visual")) GTEST_SKIP() << "no corpus at " << kCorpus;
  exerciseAll(movies(kCorpus / "visual", true), true);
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

TEST(Corpus, HeaderReaderFindsTheFrameSizeOfEveryVisualMovie) {
  if (!fs::is_directory(kCorpus / "visual")) GTEST_SKIP() << "no corpus at " << kCorpus;
  int checked = 0;
  for (const auto& file : movies(kCorpus / "visual", true)) {
    const std::string expected = slurp(file.parent_path() / "info.json");
    if (expected.find("\"signature\": \"ZWS\"") != std::string::npos) continue;  // only FWS and CWS are inflated
    const FrameSizeRect r = TSWFParser().ReadFrameSize(file.string());
    const auto want = numbers(expected, "frame_rect_twips");
    EXPECT_EQ((std::vector<double>{static_cast<double>(r.left), static_cast<double>(r.top),
                                   static_cast<double>(r.right), static_cast<double>(r.bottom)}),
              want)
        << file;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace tarnwick::swf
