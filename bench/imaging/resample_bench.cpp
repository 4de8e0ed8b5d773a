// Resampling speed on a 550 x 400 picture, down to 275 x 200 and up to
// 1100 x 800. Pass --picture=FILE.ppm (binary P6) to time a given picture;
// compare_resample.sh runs this and ImageMagick on the same file.
#include "imaging/resample.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>

namespace {

using tarnwick::Picture;
using tarnwick::imaging::Resample;
using tarnwick::imaging::ResampleFilter;

// Accepts only the plain header of magic, width, height and 255. A comment line in the header
// makes the number extraction fail and is refused, as is a file that cannot be opened.
Picture ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more could swallow
  // pixel bytes that happen to have a whitespace value.
  in.get();
  if (!in || magic != "P6" || maxval != 255) throw std::runtime_error(path + ": not an 8-bit binary PPM");
  Picture p(width, height, 24);
  std::string rgb(static_cast<std::size_t>(width) * 3, '\0');
  for (int y = 0; y < height; ++y) {
    if (!in.read(rgb.data(), static_cast<std::streamsize>(rgb.size()))) throw std::runtime_error(path + ": truncated");
    auto row = p.row(y);
    for (int x = 0; x < width; ++x) {
      // PPM stores red, green, blue; the 24-bit Picture rows hold blue first, so the outer two are
      // swapped.
      row[3 * x] = static_cast<std::uint8_t>(rgb[3 * x + 2]);
      row[3 * x + 1] = static_cast<std::uint8_t>(rgb[3 * x + 1]);
      row[3 * x + 2] = static_cast<std::uint8_t>(rgb[3 * x]);
    }
  }
  return p;
}

// Smooth colour waves with noise: detail at every scale, like a frame.
Picture SyntheticPicture() {
  Picture p(550, 400, 24);
  // The fixed seed gives the same picture in every run, which keeps timings comparable.
  std::mt19937 rng(11);
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 550; ++x) {
      for (int c = 0; c < 3; ++c) {
        // The noise touches only the low four bits. For x = 100, y = 50, c = 1 the wave is (200 +
        // 100) & 255 = 44, and the noise moves it within 32 to 47.
        p.row(y)[3 * x + c] = static_cast<std::uint8_t>(((x * (c + 1) + y * (3 - c)) & 255) ^ (rng() & 15));
      }
    }
  }
  return p;
}

// Returns a mutable reference so that main can replace the picture before the benchmarks run.
Picture& Source() {
  static Picture picture = SyntheticPicture();
  return picture;
}

// The target sizes are absolute, so a picture given on the command line is scaled by other ratios
// unless it is 550 x 400. Allocating the result is part of the time.
void BM_Resample(benchmark::State& state) {
  const auto filter = static_cast<ResampleFilter>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));
  for (auto _ : state) {
    Picture out = Resample(Source(), width, height, filter);
    benchmark::DoNotOptimize(out.bytes().data());
  }
}

BENCHMARK(BM_Resample)
    ->ArgNames({"filter", "w", "h"})
    ->Args({0, 275, 200})
    ->Args({0, 1100, 800})
    ->Args({1, 275, 200})
    ->Args({1, 1100, 800})
    ->Args({2, 275, 200})
    ->Args({2, 1100, 800})
    ->Args({0, 550, 400})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const char* kPicture = "--picture=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kPicture, std::strlen(kPicture)) == 0) {
      try {
        Source() = ReadPpm(argv[i] + std::strlen(kPicture));
      } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
      }
    }
  }
  // Initialize leaves --picture in argv. BENCHMARK_MAIN would reject it as unrecognized, hence
  // this main of its own.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
