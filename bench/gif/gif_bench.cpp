// Google Benchmark programs of the GIF unit.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_frames.h"
#include "gif/color_reduction.h"
#include "gif/gif_image.h"
#include "gif/lzw_encoder.h"
#include "giflib_encode.h"
#include "real_frames.h"

namespace tarnwick::gif::bench {
namespace {

// The frames are built once, on the first call, and shared by both encoder benchmarks, which call
// this before their timed loop. The modulo keeps every kind valid when corpus movies are missing:
// with only the three synthetic frames, kind 7 gives 7 % 3 = 1, the flat frame.
const NamedFrame& IndexFrame(std::int64_t kind) {
  static const std::vector<NamedFrame> frames = BenchFrames();
  return frames[static_cast<std::size_t>(kind) % frames.size()];
}

// Synthetic frames and three real movies at three qualities.
constexpr int kFrameKinds = 12;

void BM_LzwEncode(benchmark::State& state) {
  const auto& [name, pixels] = IndexFrame(state.range(0));
  // Encoder and output buffer live across iterations; clear() keeps the capacity, so later
  // iterations need not grow the buffer again.
  TLZWEncoder encoder;
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    out.clear();
    encoder.Encode(out, 8, 256, pixels, kWidth, kHeight);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.SetLabel(name);
}
// DenseRange includes both ends, hence the - 1: kinds 0 to 11.
BENCHMARK(BM_LzwEncode)->DenseRange(0, kFrameKinds - 1);

// giflib on the same frames, for the ratio (see lzw_vs_giflib for a CPU-time comparison).
void BM_GiflibEncode(benchmark::State& state) {
  const auto& [name, pixels] = IndexFrame(state.range(0));
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    // Clears out itself and writes a complete GIF each time, so the header and colour table are
    // timed along with the pixel data.
    EncodeWithGiflib(pixels, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.SetLabel(name);
}
BENCHMARK(BM_GiflibEncode)->DenseRange(0, kFrameKinds - 1);

void BM_ReducePicture(benchmark::State& state) {
  static const Picture picture = TypicalPicture();
  const auto mode = static_cast<PaletteMode>(state.range(0));
  const auto dither = static_cast<DitherKind>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(ReducePicture(picture, mode, dither, 8));
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  // Indexed by the same numbers that are cast to PaletteMode and DitherKind above, so the order
  // here must follow the enums' values.
  const char* modes[] = {"none", "web216", "mono", "octree"};
  const char* dithers[] = {"nearest", "floyd-steinberg", "stucki"};
  state.SetLabel(std::string(modes[state.range(0)]) + " " + dithers[state.range(1)]);
}
// Mode 0 runs with dither 0 only; the other three modes run with each of the three dithers, ten
// cases in all.
BENCHMARK(BM_ReducePicture)
    ->Args({0, 0})
    ->ArgsProduct({{1, 2, 3}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// 100 frames of a scene in motion, reduced to the web palette as "Good" does.
void BM_CompactAndShareColorTable(benchmark::State& state) {
  // Reduced once, outside the timing. The shift runs from 0 to 39 and starts over, so the shapes
  // jump back at frames 40 and 80.
  static const std::vector<Picture> frames = [] {
    std::vector<Picture> reduced;
    for (int f = 0; f < 100; ++f) {
      reduced.push_back(ReducePicture(TypicalPicture(f % 40), PaletteMode::PaletteWeb216,
                                      DitherKind::NearestColor));
    }
    return reduced;
  }();
  for (auto _ : state) {
    // Compaction changes the image, so each iteration needs a fresh one; building it is kept off
    // the clock.
    state.PauseTiming();
    TGIFImage image;
    for (const Picture& picture : frames) {
      const int index = image.AppendFrame(picture);
      TGIFSubImage& frame = image.Images()[index];
      // The loop extension goes on the first frame only, the graphic control extension on every
      // frame.
      if (index == 0) frame.Extensions().Add(std::make_unique<TGIFAppExtNSLoop>(frame));
      frame.Extensions().Add(std::make_unique<TGIFGraphicControlExtension>(frame)).DelayTime = 10;
    }
    state.ResumeTiming();
    // Compaction comes first, so the shared table is built from the frames it leaves.
    image.CompactFrames(CompactSteps::All(), PaletteMode::PaletteNone);
    image.BuildSharedColorTable();
    benchmark::DoNotOptimize(image.Count());
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CompactAndShareColorTable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick::gif::bench

BENCHMARK_MAIN();
