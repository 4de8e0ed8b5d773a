// Time of a whole conversion run per picture, by output format and GIF
// quality, on frames of a synthetic 550 x 400 movie (a soft gradient with a
// disc moving across it). Run: build/release/bench/conversion/conversion_run_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "disc_frame.h"
#include "conversion/converter.h"

namespace tarnwick::conversion {
namespace {

constexpr int kWidth = 550;
constexpr int kHeight = 400;
constexpr int kPictures = 30;

// Frame 0 puts the disc at x = 60 and frame 29 at 60 + 15 * 29 = 495, so with its radius of 50 the
// disc stays inside the 550-pixel width for thirty frames counted from 0.
Picture MovieFrame(std::int64_t frame) {
  return DiscFrame(kWidth, kHeight, 60 + 15.0 * static_cast<double>(frame), kHeight / 2.0);
}

// Answers every question with Yes to all and keeps the movie in memory.
class BenchHost : public ConversionHost {
 public:
  MessageAnswer ShowMessage(MessageKind, std::string_view, std::string_view) override {
    return {true, true, false};
  }
  void ShowProgress(int, int, std::string_view) override {}
  void ShowBusy(bool) override {}
  void ProcessEvents() override {}
  bool StopRequested() override { return false; }
  void ClearStopRequest() override {}
  // The requested size is ignored: the picture is always kWidth x kHeight, which holds only
  // because Run sets the output size to the same values. What it shows depends on the last
  // GotoFrame alone.
  Picture GrabFrame(int, int) override { return MovieFrame(frame_); }
  std::int64_t CurrentFrame() override { return frame_; }
  // Has to stay above the last frame Run asks for; 1000 frames counted from 0 agree with its
  // last_frame of 999.
  std::int64_t TotalFrames() override { return 1000; }
  void GotoFrame(std::int64_t frame) override { frame_ = frame; }
  void Play() override {}
  void Pause(std::chrono::milliseconds) override {}
  void OpenFolder(const std::string&) override {}

 private:
  std::int64_t frame_ = 0;
};

void Run(benchmark::State& state, OutputFormat format, GifQuality quality) {
  // mkdtemp overwrites the six X in place, so this must be a writable string, and after the call
  // it holds the name of the folder really made.
  std::string folder = (std::filesystem::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  ConversionOptions options;
  // Run never creates this file, since the pictures come from BenchHost; the path places the run
  // in the scratch folder.
  options.movie_path = folder + "/movie.swf";
  options.movie_width = options.output_width = kWidth;
  options.movie_height = options.output_height = kHeight;
  options.end_frame = kPictures;
  options.last_frame = 999;
  options.format = format;
  options.gif.quality = quality;
  for (auto _ : state) {
    // A new host for each iteration starts again at frame 0.
    BenchHost host;
    const RunReport report = Converter(host).Start(options);
    // A run that ended early would look fast, so the number of pictures is checked.
    if (report.pictures_made != kPictures) state.SkipWithError("pictures missing");
  }
  state.SetItemsProcessed(state.iterations() * kPictures);
  // Removed after the timed loop, so deleting the output is not measured.
  std::filesystem::remove_all(folder);
}

BENCHMARK_CAPTURE(Run, gif_general, OutputFormat::AnimatedGif, GifQuality::General)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, gif_good, OutputFormat::AnimatedGif, GifQuality::Good)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, gif_best, OutputFormat::AnimatedGif, GifQuality::Best)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, png, OutputFormat::Png, GifQuality::Good)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, jpeg, OutputFormat::Jpeg, GifQuality::Good)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick::conversion

BENCHMARK_MAIN();
