// Corpus movies with random bytes changed, through every command: each run
// ends with one of its documented exit codes and a message naming the
// movie, and leaves no partial file. The seed is printed; setting
// TARNWICK_MUTATION_SEED repeats a run, TARNWICK_MUTATION_MOVIES changes
// how many movies it damages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/output_size.h"
#include "cli/png_file.h"
#include "command_line_run.h"
#include "gif_reader.h"
#include "swf/inflate.h"
#include "swf/player.h"

namespace tarnwick::cli {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultMovies = 200;  // the sanitizer build is several times slower
#else
constexpr int kDefaultMovies = 300;
#endif
// Stages larger than this are drawn only at a small --size, to bound the time.
constexpr std::int64_t kLargestStageDrawn = 800 * 600;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The movie with its body uncompressed, so that the changes hit the tags
// rather than the compressed stream; unchanged when it does not inflate.
std::vector<std::uint8_t> Uncompressed(const std::vector<std::uint8_t>& file) {
  if (file.size() < 12 || file[1] != 'W' || file[2] != 'S') return file;
  const std::uint64_t length = file[4] | file[5] << 8 | file[6] << 16 | std::uint64_t{file[7]} << 24;
  constexpr std::size_t kLimit = 16 << 20;
  swf::Inflated body;
  if (file[0] == 'C') body = swf::inflateZlib(std::span(file).subspan(8), kLimit);
  if (file[0] == 'Z' && length >= 8) body = swf::inflateLzma(std::span(file).subspan(12), length - 8, kLimit);
  if (!body.complete) return file;
  std::vector<std::uint8_t> plain(file.begin(), file.begin() + 8);
  plain[0] = 'F';
  plain.insert(plain.end(), body.bytes.begin(), body.bytes.end());
  return plain;
}

// 1 to 20 random bytes changed; in one movie of four also a byte of the
// stage size, and one in ten cut short.
void Damage(std::vector<std::uint8_t>& movie, std::mt19937_64& random) {
  const int changes = 1 + static_cast<int>(random() % 20);
  for (int i = 0; i < changes; ++i) movie[random() % movie.size()] = static_cast<std::uint8_t>(random());
  if (const std::size_t at = 8 + random() % 10; random() % 4 == 0 && at < movie.size())
    movie[at] = static_cast<std::uint8_t>(random());
  if (random() % 10 == 0) movie.resize(random() % movie.size());
}

std::vector<fs::path> CorpusMovies(const fs::path& corpus) {
  std::vector<fs::path> movies;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    // Small movies: the large ones add time, not cases.
    if (entry.is_regular_file() && entry.path().extension() == ".swf" && entry.file_size() <= 64 * 1024)
      movies.push_back(entry.path());
  }
  std::sort(movies.begin(), movies.end());
  return movies;
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  return files;
}

// A failure of info or frame: one line, naming the command and the movie.
void ExpectOneLineNamingTheMovie(const Outcome& run, const std::string& command, const std::string& movie) {
  EXPECT_TRUE(run.err.starts_with("tarnwick-cli " + command + ": " + movie + ": ")) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(run.err.ends_with("\n")) << run.err;
}

// A finished frame: a whole PNG of the size asked; a failed one: nothing.
void ExpectWholePictureOrNone(const Outcome& run, const fs::path& folder, int width, int height) {
  const std::vector<fs::path> files = FilesIn(folder);
  if (run.code != 0) {
    EXPECT_TRUE(files.empty()) << files.front();
    return;
  }
  ASSERT_EQ(files.size(), 1u);
  Picture picture;
  std::string error;
  ASSERT_TRUE(readPng(files.front(), picture, error)) << error;
  EXPECT_EQ(picture.width(), width);
  EXPECT_EQ(picture.height(), height);
  fs::remove(files.front());
}

class DamagedMovies : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* env = std::getenv("TARNWICK_CORPUS_DIR");
    corpus_ = env && *env ? fs::path(env) : fs::path(TARNWICK_CORPUS_DIR);
    if (!fs::is_directory(corpus_)) GTEST_SKIP() << "no SWF corpus at " << corpus_;
    std::string pattern = (fs::temp_directory_path() / "tarnwick-damaged-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    work_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    if (!work_.empty() && !HasFailure()) fs::remove_all(work_, ignored);
  }

  // Runs one damaged movie through info, frame and convert.
  void Check(const fs::path& movie, std::mt19937_64& random);

  fs::path corpus_, work_;
  // What the damaged movies gave, for the closing line.
  int loaded_ = 0, unreadable_ = 0, stage_refused_ = 0;
};

void DamagedMovies::Check(const fs::path& movie_path, std::mt19937_64& random) {
  const std::string movie = movie_path.string();
  const Outcome info = Invoke({"info", movie});
  EXPECT_TRUE(info.code == 0 || info.code == 1) << info.err;
  if (info.code != 0) ExpectOneLineNamingTheMovie(info, "info", movie);

  // What the commands will find: whether it loads, its stage and frames.
  swf::Player player;
  player.SetMovie(movie);
  const bool loads = player.ReadyState() == swf::Player::kReadyStateComplete;
  const swf::Rect stage = player.stageRect();
  const std::int64_t stage_width = StagePixels(stage.xmin, stage.xmax);
  const std::int64_t stage_height = StagePixels(stage.ymin, stage.ymax);
  const bool stage_drawable = StageProblem(stage).empty();
  const std::string ticks = std::to_string(random() % 8);
  ++(loads ? loaded_ : unreadable_);
  if (loads && !stage_drawable) ++stage_refused_;

  // A frame at a given size: a loaded movie always renders.
  const fs::path frames = work_ / "frames";
  fs::create_directories(frames);
  const Outcome sized = Invoke({"frame", movie, "--ticks", ticks, "--size", "64x48", "-o", (frames / "f.png").string()});
  EXPECT_EQ(sized.code, loads ? 0 : 1) << sized.err;
  if (sized.code != 0) ExpectOneLineNamingTheMovie(sized, "frame", movie);
  ExpectWholePictureOrNone(sized, frames, 64, 48);

  // At the stage's size: refused, with the way out, when it cannot be drawn.
  if (!loads || !stage_drawable || stage_width * stage_height <= kLargestStageDrawn) {
    const Outcome staged = Invoke({"frame", movie, "--frame", ticks, "-o", (frames / "s.png").string()});
    EXPECT_EQ(staged.code, loads && stage_drawable ? 0 : 1) << staged.err;
    if (staged.code != 0) ExpectOneLineNamingTheMovie(staged, "frame", movie);
    if (loads && !stage_drawable) {
      EXPECT_NE(staged.err.find("--size WxH"), std::string::npos) << staged.err;
    }
    ExpectWholePictureOrNone(staged, frames, static_cast<int>(stage_width), static_cast<int>(stage_height));
  }

  // A short conversion: a few pictures of the first frames.
  const fs::path pictures = work_ / "pictures";
  fs::create_directories(pictures);
  const bool gif = random() % 2 == 0;
  std::vector<std::string> args = {"convert", movie, "--to-folder", pictures.string(), "--format", gif ? "gif" : "png",
                                   "--step", "5", "--overwrite", "all"};
  if (loads) {
    args.insert(args.end(), {"--end", std::to_string(std::clamp(player.TotalFrames() - 1, 0, 20))});
    // The stage's own size only where it cannot be drawn: the refusal, or
    // the panel's size in place of a side below one pixel.
    if (stage_drawable) args.insert(args.end(), {"--size", "64x48"});
  }
  const Outcome convert = Invoke(args);
  EXPECT_TRUE(convert.code == 0 || convert.code == 1 || convert.code == 3) << convert.err;
  std::istringstream lines(convert.err);
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(line.starts_with("tarnwick-cli convert: ")) << line;
  if (convert.code != 0) {
    EXPECT_FALSE(convert.err.empty());
  }
  if (convert.code == 3) {
    ExpectOneLineNamingTheMovie(convert, "convert", movie);
    EXPECT_TRUE(!loads || !stage_drawable) << convert.err;
  }
  for (const fs::path& file : FilesIn(pictures)) {
    std::string error;
    Picture picture;
    if (gif) {
      EXPECT_EQ(file.extension(), ".gif");
      EXPECT_NO_THROW(ReadGif(file.string())) << file;
    } else {
      EXPECT_EQ(file.extension(), ".png");
      EXPECT_TRUE(readPng(file, picture, error)) << error;
    }
    fs::remove(file);
  }
}

TEST_F(DamagedMovies, EveryCommandEndsCleanly) {
  std::vector<fs::path> movies = CorpusMovies(corpus_);
  ASSERT_FALSE(movies.empty()) << "no movies in " << corpus_;
  const std::uint64_t seed = EnvNumber("TARNWICK_MUTATION_SEED", std::random_device{}());
  std::cout << "damaged movies: TARNWICK_MUTATION_SEED=" << seed << "\n" << std::flush;
  std::mt19937_64 random(seed);
  std::shuffle(movies.begin(), movies.end(), random);
  movies.resize(std::min<std::size_t>(movies.size(), EnvNumber("TARNWICK_MUTATION_MOVIES", kDefaultMovies)));

  for (std::size_t i = 0; i < movies.size(); ++i) {
    std::vector<std::uint8_t> bytes = Uncompressed(ReadFile(movies[i]));
    if (bytes.empty()) continue;
    Damage(bytes, random);
    const fs::path damaged = work_ / ("movie-" + std::to_string(i) + ".swf");
    WriteFile(damaged, bytes);
    SCOPED_TRACE("TARNWICK_MUTATION_SEED=" + std::to_string(seed) + ", movie " + std::to_string(i) + " from " +
                 movies[i].string() + ", kept as " + damaged.string());
    Check(damaged, random);
    if (HasFailure()) break;  // the damaged movie stays for a look
    fs::remove(damaged);
  }
  std::cout << "damaged movies: " << loaded_ << " loaded (" << stage_refused_ << " with a stage that needs --size), "
            << unreadable_ << " refused as unreadable\n";
}

}  // namespace
}  // namespace tarnwick::cli
