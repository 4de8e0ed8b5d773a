/*
 * Scales a picture by filtering one axis after the other. Resample settles the indexed, empty and
 * zero-size cases, sends Sawtooth to Nearest, and otherwise has BuildTaps compute integer weights
 * for each axis. FilterRows applies the horizontal weights and FilterColumns the vertical ones,
 * with an intermediate picture between them and an estimated cost deciding which goes first. Both
 * passes start their sums at kHalf and finish in ClampToByte, so the fixed-point constants, the
 * weights and the rounding have to change together.
 */
#include "imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnwick::imaging {
namespace {

// Weights are fixed point with this many fraction bits; a tap list sums to
// exactly kOne, so a flat area stays flat to the last bit.
constexpr int kFractionBits = 14;
constexpr std::int32_t kOne = std::int32_t{1} << kFractionBits;
constexpr std::int32_t kHalf = kOne / 2;

// Zero from 2 onwards, which matches the support of 2.0 that Resample passes. It is 4/6 at 0 and
// 1/6 at 1, so even a same-size pass mixes in the neighbours.
double BSpline(double x) {
  x = std::fabs(x);
  if (x < 1.0) return (4.0 - 6.0 * x * x + 3.0 * x * x * x) / 6.0;
  if (x < 2.0) {
    const double t = 2.0 - x;
    return t * t * t / 6.0;
  }
  return 0.0;
}

// The formula would divide 0 by 0 at x = 0, hence the early return. Values between 1 and 2 are
// negative, which sharpens edges but can push a sum outside 0 to 255.
double Lanczos3(double x) {
  x = std::fabs(x);
  if (x == 0.0) return 1.0;
  if (x >= 3.0) return 0.0;
  const double px = std::numbers::pi * x;
  return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// For every target position along one axis: the first source position and
// the weights of the source positions from there on.
struct Taps {
  std::vector<int> first;
  // Number of weights in use for the position; the rest of its stride is 0.
  std::vector<int> count;
  std::vector<std::int32_t> weights;  // `stride` per target position
  int stride = 0;
};

// Both sizes must be above 0. Halving 100 pixels to 50 with Smooth gives scale 2 and radius 4:
// target 0 has its centre at 1.0, its window of -3 to 5 is cut to sources 0 to 4, and the kernel
// is read at -0.25, 0.25, 0.75, 1.25 and 1.75.
Taps BuildTaps(int source_size, int target_size, double (*kernel)(double), double support) {
  const double scale = static_cast<double>(source_size) / target_size;
  // Downscaling widens the kernel so every source pixel contributes.
  const double widen = std::max(scale, 1.0);
  const double radius = support * widen;

  Taps taps;
  // After floor and ceil a window spans fewer than 2 * radius + 2 positions, so a stride always
  // has room for it; radius 4 gives 11.
  taps.stride = static_cast<int>(std::ceil(radius)) * 2 + 3;
  taps.first.resize(static_cast<std::size_t>(target_size));
  taps.count.resize(static_cast<std::size_t>(target_size));
  taps.weights.assign(static_cast<std::size_t>(target_size) * static_cast<std::size_t>(taps.stride), 0);
  std::vector<double> real(static_cast<std::size_t>(taps.stride));

  for (int i = 0; i < target_size; ++i) {
    const double center = (i + 0.5) * scale;
    // Positions outside the picture are left out and the rest renormalised:
    // edges neither darken nor shift.
    const int lo = std::max(0, static_cast<int>(std::floor(center - radius)));
    const int hi = std::min(source_size, static_cast<int>(std::ceil(center + radius)));
    double sum = 0.0;
    int n = 0;
    for (int j = lo; j < hi; ++j, ++n) {
      real[static_cast<std::size_t>(n)] = kernel((j + 0.5 - center) / widen);
      sum += real[static_cast<std::size_t>(n)];
    }
    std::int32_t* w = &taps.weights[static_cast<std::size_t>(i) * static_cast<std::size_t>(taps.stride)];
    std::int32_t total = 0;
    int largest = 0;
    for (int k = 0; k < n; ++k) {
      // Dividing by the sum makes up for positions cut off at the edges and for the widened
      // kernel.
      w[k] = static_cast<std::int32_t>(std::lround(real[static_cast<std::size_t>(k)] / sum * kOne));
      total += w[k];
      if (w[k] > w[largest]) largest = k;
    }
    // Rounding can leave the total slightly off kOne; the largest weight absorbs the difference,
    // where it shows least.
    w[largest] += kOne - total;
    // Drop zero weights at both ends (Lanczos at integer offsets).
    int start = 0;
    while (start < n - 1 && w[start] == 0) ++start;
    int end = n;
    while (end > start + 1 && w[end - 1] == 0) --end;
    // The kept weights move to the front, so `first` has to advance by `start` as well. With
    // Sharpen at the same size, a window of seven taps shrinks to one weight of kOne, which copies
    // the pixel.
    std::copy(w + start, w + end, w);
    std::fill(w + (end - start), w + taps.stride, 0);
    taps.first[static_cast<std::size_t>(i)] = lo + start;
    taps.count[static_cast<std::size_t>(i)] = end - start;
  }
  return taps;
}

// The sum already includes kHalf, so the shift rounds to nearest: 10 and 11 at weight 8192 each
// give 172032 + 8192 = 180224, which shifts to 11. The clamp catches overshoot from negative
// weights.
inline std::uint8_t ClampToByte(std::int32_t accumulated) {
  return static_cast<std::uint8_t>(std::clamp(accumulated >> kFractionBits, 0, 255));
}

// Source and target must have the same height and a depth of Channels bytes per pixel; only the
// width changes.
template <int Channels>
void FilterRows(const Picture& source, Picture& target, const Taps& taps) {
  const int width = target.width();
  for (int y = 0; y < source.height(); ++y) {
    const std::uint8_t* in = source.row(y).data();
    std::uint8_t* out = target.row(y).data();
    for (int x = 0; x < width; ++x) {
      const std::int32_t* w = &taps.weights[static_cast<std::size_t>(x) * static_cast<std::size_t>(taps.stride)];
      const std::uint8_t* p = in + static_cast<std::ptrdiff_t>(taps.first[static_cast<std::size_t>(x)]) * Channels;
      const int n = taps.count[static_cast<std::size_t>(x)];
      std::int32_t acc[Channels];
      for (int c = 0; c < Channels; ++c) acc[c] = kHalf;
      for (int k = 0; k < n; ++k, p += Channels) {
        for (int c = 0; c < Channels; ++c) acc[c] += p[c] * w[k];
      }
      for (int c = 0; c < Channels; ++c) out[x * Channels + c] = ClampToByte(acc[c]);
    }
  }
}

// Works on bytes, not pixels, so 3 and 4 channels share the code. Source and target must agree in
// width and depth, so that byte b is the same channel of the same column in both. Adding up whole
// source rows also reads memory in order.
void FilterColumns(const Picture& source, Picture& target, const Taps& taps) {
  const std::size_t bytes = target.stride();
  std::vector<std::int32_t> acc(bytes);
  for (int y = 0; y < target.height(); ++y) {
    std::fill(acc.begin(), acc.end(), kHalf);
    const std::int32_t* w = &taps.weights[static_cast<std::size_t>(y) * static_cast<std::size_t>(taps.stride)];
    const int first = taps.first[static_cast<std::size_t>(y)];
    for (int k = 0; k < taps.count[static_cast<std::size_t>(y)]; ++k) {
      const std::uint8_t* in = source.row(first + k).data();
      const std::int32_t weight = w[k];
      for (std::size_t b = 0; b < bytes; ++b) acc[b] += in[b] * weight;
    }
    std::uint8_t* out = target.row(y).data();
    for (std::size_t b = 0; b < bytes; ++b) out[b] = ClampToByte(acc[b]);
  }
}

Picture Nearest(const Picture& source, int width, int height) {
  const int bytes_per_pixel = source.bitsPerPixel() / 8;
  Picture target(width, height, source.bitsPerPixel());
  std::vector<int> column(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    // Byte offsets are worked out once and reused for each row. The 64-bit product cannot
    // overflow; going from 4 to 6 pixels picks sources 0, 0, 1, 2, 2, 3.
    column[static_cast<std::size_t>(x)] =
        static_cast<int>(std::int64_t{x} * source.width() / width) * bytes_per_pixel;
  }
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = source.row(static_cast<int>(std::int64_t{y} * source.height() / height)).data();
    std::uint8_t* out = target.row(y).data();
    for (int x = 0; x < width; ++x) {
      std::copy_n(in + column[static_cast<std::size_t>(x)], bytes_per_pixel, out + x * bytes_per_pixel);
    }
  }
  return target;
}

}  // namespace

Picture Resample(const Picture& source, int width, int height, ResampleFilter filter) {
  if (width < 0 || height < 0) {
    throw std::invalid_argument("cannot resample to a negative size " + std::to_string(width) + " x " +
                                std::to_string(height));
  }
  // Palette indices cannot be blended, so colours are expanded first. This precedes the zero-size
  // return so that an empty result also has the converted depth.
  if (source.isIndexed()) return Resample(source.toBgr24(), width, height, filter);
  if (width == 0 || height == 0) return Picture(width, height, source.bitsPerPixel());
  if (source.empty()) {
    throw std::invalid_argument("cannot resample an empty picture to " + std::to_string(width) + " x " +
                                std::to_string(height));
  }
  if (filter == ResampleFilter::Sawtooth) return Nearest(source, width, height);

  double (*kernel)(double) = filter == ResampleFilter::Smooth ? BSpline : Lanczos3;
  const double support = filter == ResampleFilter::Smooth ? 2.0 : 3.0;
  const Taps across = BuildTaps(source.width(), width, kernel, support);
  const Taps down = BuildTaps(source.height(), height, kernel, support);

  const int bits = source.bitsPerPixel();
  auto filter_rows = [bits, &across](const Picture& in, Picture& out) {
    if (bits == 32) {
      FilterRows<4>(in, out, across);
    } else {
      FilterRows<3>(in, out, across);
    }
  };
  // The row pass costs more per output value than the column pass (it cannot
  // run along whole rows), so it goes where it has the fewer rows to do.
  const auto average = [](const Taps& t) {
    std::size_t n = 0;
    for (int c : t.count) n += static_cast<std::size_t>(c);
    return static_cast<double>(n) / static_cast<double>(t.count.size());
  };
  // Cost of one row in the row pass, with 3.0 as its handicap; column_cost is the same for one
  // column. With 4 taps on both axes, 100 x 100 to 200 x 400 costs 240000 + 320000 rows first and
  // 160000 + 960000 columns first, so rows go first.
  const double row_cost = 3.0 * average(across) * width;
  const double column_cost = average(down) * height;
  const double rows_first = row_cost * source.height() + column_cost * width;
  const double columns_first = column_cost * source.width() + row_cost * height;

  Picture target(width, height, bits);
  if (rows_first <= columns_first) {
    // The intermediate picture has the new size on the axis already filtered and the old size on
    // the other.
    Picture wide(width, source.height(), bits);
    filter_rows(source, wide);
    FilterColumns(wide, target, down);
  } else {
    Picture tall(source.width(), height, bits);
    FilterColumns(source, tall, down);
    filter_rows(tall, target);
  }
  return target;
}

}  // namespace tarnwick::imaging
