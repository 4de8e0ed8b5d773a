// Peak memory of a long animated GIF run: 2,000 pictures at 550 x 400 in
// quality "Good", rendered from the corpus movie acid-large (its frames
// repeated as often as needed), or from a synthetic movie without the corpus.
// Prints the peak resident size of the process against the goal of 150 MB.
//
//   build/release/bench/conversion/long_run_memory [PICTURES]
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "disc_frame.h"
#include "conversion/converter.h"
#include "swf/player.h"
#include "swf/render/render.h"

namespace tarnwick::conversion {
namespace {

constexpr int kWidth = 550;
constexpr int kHeight = 400;

// A gradient with a disc going round: what a movie without the corpus shows.
Picture SyntheticFrame(std::int64_t frame) {
  const double angle = static_cast<double>(frame) * 0.05;
  return DiscFrame(kWidth, kHeight, 275 + 180 * std::cos(angle), 200 + 120 * std::sin(angle));
}

// Answers every question with Yes to all; the movie's frames repeat without end.
class LongMovieHost : public ConversionHost {
 public:
  explicit LongMovieHost(const std::filesystem::path& movie) {
    if (!std::filesystem::exists(movie)) return;
    player_.SetMovie(movie.string());
    if (player_.ReadyState() == swf::Player::kReadyStateComplete) frames_ = player_.TotalFrames();
  }
  bool real() const { return frames_ > 0; }

  MessageAnswer ShowMessage(MessageKind, std::string_view, std::string_view) override {
    return {true, true, false};
  }
  void ShowProgress(int, int, std::string_view) override {}
  void ShowBusy(bool) override {}
  void ProcessEvents() override {}
  bool StopRequested() override { return false; }
  void ClearStopRequest() override {}
  Picture GrabFrame(int width, int height) override {
    if (!real()) return SyntheticFrame(frame_);
    Picture picture;
    renderer_.render(player_, picture, width, height);
    return picture;
  }
  std::int64_t CurrentFrame() override { return frame_; }
  std::int64_t TotalFrames() override { return std::int64_t{1} << 40; }
  void GotoFrame(std::int64_t frame) override {
    frame_ = frame;
    if (real()) {
      player_.GotoFrame(static_cast<std::int32_t>(frame % frames_));
      player_.StopPlay();
    }
  }
  void Play() override {}
  void Pause(std::chrono::milliseconds) override {}
  void OpenFolder(const std::string&) override {}

 private:
  swf::Player player_;
  swf::render::Renderer renderer_;
  std::int64_t frames_ = 0;
  std::int64_t frame_ = 0;
};

}  // namespace
}  // namespace tarnwick::conversion

int main(int argc, char** argv) {
  using namespace tarnwick::conversion;
  const int pictures = argc > 1 ? std::atoi(argv[1]) : 2000;
  std::string folder = (std::filesystem::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return 1;

  LongMovieHost host(std::filesystem::path(TARNWICK_CORPUS_DIR) / "visual" /
                     "from_shumway_acid_acid-large" / "movie.swf");
  ConversionOptions options;
  options.movie_path = folder + "/movie.swf";
  options.movie_width = options.output_width = kWidth;
  options.movie_height = options.output_height = kHeight;
  options.end_frame = pictures;
  options.last_frame = pictures * 2;
  options.format = OutputFormat::AnimatedGif;
  options.gif.quality = GifQuality::Good;

  const auto start = std::chrono::steady_clock::now();
  const RunReport report = Converter(host).Start(options);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto size = std::filesystem::file_size(folder + "/movie.gif");
  std::filesystem::remove_all(folder);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peak = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::printf("%s movie, %d pictures \"Good\" at %d x %d: %.1f s, %.0f KB file\n",
              host.real() ? "acid-large" : "synthetic", report.pictures_made, kWidth, kHeight,
              seconds, static_cast<double>(size) / 1024.0);
  std::printf("peak memory: %.1f MB (goal below 150 MB)\n", peak);
  return report.pictures_made == pictures ? 0 : 1;
}
