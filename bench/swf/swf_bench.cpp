/*
 * Times movie parsing and frame seeking with Google Benchmark. Three of the benchmarks share one
 * synthetic movie, which is built before the timed loop so that its construction is not measured.
 * The fourth parses the movies of the corpus folder from disk and is skipped when that folder does
 * not exist.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "support/swf_writer.h"
#include "swf/movie.h"
#include "swf/player.h"

namespace {

using tarnwick::swf::Movie;
using tarnwick::swf::Player;
using tarnwick::swf_writer::Compression;
using tarnwick::swf_writer::MovieWriter;
using tarnwick::swf_writer::TimelineWriter;

// 1000 rectangles, 50 of them placed, a spinning sprite, and 100 frames that
// move everything.
std::vector<std::uint8_t> busyMovie() {
  MovieWriter w;
  for (std::uint16_t id = 1; id <= 1000; ++id) {
    // The width differs for every id, and the colour byte wraps at 256, so id 300 gets 44.
    w.defineRectangle(id, {0, 0, 200 + id, 300}, {static_cast<std::uint8_t>(id), 80, 160, 255});
  }
  TimelineWriter sprite;
  sprite.place(1, 1);
  for (int f = 0; f < 12; ++f) {
    // The matrix keeps the scale at identity and shifts the shape by 20 units a frame, up to 220.
    sprite.move(1, {1, 0, 0, 1, f * 20.0, 0});
    sprite.showFrame();
  }
  w.defineSprite(1001, sprite);
  // Depth d shows shape d * 7, so ids 7 to 350 are used, all of them defined above. The other
  // shapes only add to the load.
  for (std::uint16_t d = 1; d <= 50; ++d) w.place(d, d * 7);
  // Depth 60 lies above the 50 depths of the shapes, so the sprite replaces none of them.
  w.place(60, 1001);
  for (int f = 0; f < 100; ++f) {
    for (std::uint16_t d = 1; d <= 50; ++d) w.move(d, {1, 0, 0, 1, f * 10.0, d * 100.0});
    w.showFrame();
  }
  return w.bytes(Compression::Zlib);
}

void BM_LoadMovie(benchmark::State& state) {
  const auto bytes = busyMovie();
  for (auto _ : state) benchmark::DoNotOptimize(Movie::fromBytes(bytes));
  // This counts the compressed size, so the throughput is per byte of the Zlib file.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadMovie)->Unit(benchmark::kMillisecond);

void BM_StepForward(benchmark::State& state) {
  const auto bytes = busyMovie();
  Player player;
  player.LoadBytes(bytes, "busy.swf");
  for (auto _ : state) {
    // From the second iteration on, the first call jumps from frame 99 back to 0, so one backward
    // seek is part of each later pass.
    for (int f = 0; f < 100; ++f) player.GotoFrame(f);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_StepForward)->Unit(benchmark::kMillisecond);

void BM_StepBackward(benchmark::State& state) {
  const auto bytes = busyMovie();
  Player player;
  player.LoadBytes(bytes, "busy.swf");
  for (auto _ : state) {
    // Mirrors the forward case: later passes begin with one jump from frame 0 to 99.
    for (int f = 99; f >= 0; --f) player.GotoFrame(f);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_StepBackward)->Unit(benchmark::kMillisecond);

void BM_LoadVisualCorpus(benchmark::State& state) {
  const std::filesystem::path visual = std::filesystem::path(TARNWICK_CORPUS_DIR) / "visual";
  if (!std::filesystem::is_directory(visual)) {
    // The error must be followed by a return, before the timing loop is entered.
    state.SkipWithError("no corpus");
    return;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(visual)) {
    // The list is gathered up front, so the timed loop covers reading and parsing but no folder
    // scan.
    if (std::filesystem::is_regular_file(entry.path() / "movie.swf")) files.push_back(entry.path() / "movie.swf");
  }
  for (auto _ : state) {
    for (const auto& file : files) benchmark::DoNotOptimize(Movie::fromFile(file));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}
BENCHMARK(BM_LoadVisualCorpus)->Unit(benchmark::kMillisecond);

}  // namespace
