// Encodes the same 550 x 400 index frames with our LZW encoder and with
// giflib's EGifPutLine in one run and prints our throughput relative to giflib.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "gif/lzw_encoder.h"
#include "giflib_encode.h"
#include "real_frames.h"

namespace {

using tarnwick::gif::TLZWEncoder;
using namespace tarnwick::gif::bench;

// CPU time of this thread: other processes on a busy machine do not count.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::size_t EncodeWithTarnwick(TLZWEncoder& encoder, const std::vector<std::uint8_t>& pixels,
                               std::vector<std::uint8_t>& out) {
  out.clear();
  encoder.Encode(out, 8, 256, pixels, kWidth, kHeight);
  return out.size();
}

// Times both encoders in alternating rounds (so that a change of machine load
// hits both alike) by thread CPU time and keeps the best round of each, in megapixels per second.
template <class Ours, class Theirs>
std::pair<double, double> BestRates(Ours ours, Theirs theirs) {
  constexpr int kRepeats = 10;
  constexpr double kPixels = kRepeats * double{kWidth} * kHeight / 1e6;
  double bestOurs = 0, bestTheirs = 0;
  const auto time = [](auto&& encode) {
    const double start = CpuSeconds();
    for (int i = 0; i < kRepeats; ++i) encode();
    return CpuSeconds() - start;
  };
  for (int round = 0; round < 15; ++round) {
    bestOurs = std::max(bestOurs, kPixels / time(ours));
    bestTheirs = std::max(bestTheirs, kPixels / time(theirs));
  }
  return {bestOurs, bestTheirs};
}

}  // namespace

int main() {
  const std::vector<NamedFrame> frames = BenchFrames();
  std::printf("%-20s %14s %14s %7s %10s %s\n", "frame", "ours Mpx/s", "giflib Mpx/s", "ratio",
              "data B", "same data");
  double lowest = 1e9;
  for (const NamedFrame& frame : frames) {
    TLZWEncoder encoder;
    std::vector<std::uint8_t> ours, theirs;
    const auto [oursRate, giflibRate] =
        BestRates([&] { EncodeWithTarnwick(encoder, frame.pixels, ours); },
                  [&] { EncodeWithGiflib(frame.pixels, theirs); });
    const double ratio = oursRate / giflibRate;
    lowest = std::min(lowest, ratio);
    // giflib's stream: header, screen, 256-entry table, image descriptor, data, trailer.
    const std::size_t header = 6 + 7 + 3 * 256 + 10;
    const bool same =
        theirs.size() == header + ours.size() + 1 &&
        std::equal(ours.begin(), ours.end(), theirs.begin() + static_cast<long>(header));
    std::printf("%-20s %14.1f %14.1f %6.2fx %10zu %s\n", frame.name.c_str(), oursRate, giflibRate, ratio,
                ours.size(), same ? "yes" : "NO");
  }
  std::printf("lowest ratio: %.2fx (goal 1.5x)\n", lowest);
  return 0;
}
