/*
 * Checks Resample mostly through properties that need no knowledge of the filter weights: the
 * result has the requested size, flat areas stay flat and a symmetric picture stays symmetric.
 * Sawtooth picks single source pixels, so it is also checked against exact positions. Sources are
 * random with a fixed seed, flat, or numbered by position. Resample returns a new picture, so one
 * source serves all filters and sizes in a test.
 */
#include "imaging/resample.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace tarnwick::imaging {
namespace {

Picture RandomPicture(int width, int height, int bits, unsigned seed) {
  Picture p(width, height, bits);
  std::mt19937 rng(seed);
  // Fills every byte whatever the depth, so at 32 bits the fourth byte of each pixel is random too
  // and a lost value there would show.
  for (auto& b : p.bytes()) b = static_cast<std::uint8_t>(rng());
  return p;
}

// Takes the channels in the order they have in memory, blue first, while an Rgb is written red
// first.
Picture FlatPicture(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  Picture p(width, height, 24);
  for (int y = 0; y < height; ++y) {
    auto row = p.row(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = b;
      row[3 * x + 1] = g;
      row[3 * x + 2] = r;
    }
  }
  return p;
}

constexpr ResampleFilter kAllFilters[] = {ResampleFilter::Smooth, ResampleFilter::Sharpen,
                                          ResampleFilter::Sawtooth};

TEST(Resample, ProducesExactlyTheTargetSize) {
  const Picture source = RandomPicture(37, 23, 24, 1);
  for (ResampleFilter filter : kAllFilters) {
    // Some pairs scale the axes in opposite directions: 5 by 90 shrinks the width from 37 and
    // enlarges the height from 23, so each axis needs its own factor.
    for (auto [w, h] : {std::pair{1, 1}, {5, 90}, {74, 46}, {13, 7}, {300, 2}}) {
      const Picture out = Resample(source, w, h, filter);
      EXPECT_EQ(out.width(), w);
      EXPECT_EQ(out.height(), h);
      EXPECT_EQ(out.bitsPerPixel(), 24);
    }
  }
}

TEST(Resample, SameSizeLeavesPictureUnchangedWithSharpenAndSawtooth) {
  for (int bits : {24, 32}) {
    const Picture source = RandomPicture(41, 29, bits, 2);
    // Exact equality on random data means that no neighbour may contribute to a pixel when the
    // size stays the same.
    EXPECT_EQ(Resample(source, 41, 29, ResampleFilter::Sharpen), source) << bits;
    EXPECT_EQ(Resample(source, 41, 29, ResampleFilter::Sawtooth), source) << bits;
  }
}

TEST(Resample, SameSizeSmoothSoftensDetailButKeepsFlatAreas) {
  const Picture source = RandomPicture(41, 29, 24, 3);
  const Picture soft = Resample(source, 41, 29, ResampleFilter::Smooth);
  EXPECT_NE(soft, source);
  // Softening pulls every value towards its neighbours: less total variation.
  auto variation = [](const Picture& p) {
    long sum = 0;
    for (int y = 0; y < p.height(); ++y) {
      // Starts at the second pixel and compares each byte with the same channel of the pixel to
      // its left.
      for (std::size_t i = 3; i < p.stride(); ++i) sum += std::abs(p.row(y)[i] - p.row(y)[i - 3]);
    }
    return sum;
  };
  EXPECT_LT(variation(soft), variation(source) / 2);

  const Picture flat = FlatPicture(41, 29, 10, 128, 250);
  EXPECT_EQ(Resample(flat, 41, 29, ResampleFilter::Smooth), flat);
}

TEST(Resample, NearestTakesSourcePixelFloorOfScaledIndex) {
  // Every source pixel is distinct, so each target pixel names its source.
  Picture source(23, 17, 24);
  for (int y = 0; y < 17; ++y) {
    for (int x = 0; x < 23; ++x) {
      // Blue holds the column and green the row, so a target pixel tells where it came from.
      source.row(y)[3 * x] = static_cast<std::uint8_t>(x);
      source.row(y)[3 * x + 1] = static_cast<std::uint8_t>(y);
      source.row(y)[3 * x + 2] = 7;
    }
  }
  for (auto [w, h] : {std::pair{11, 8}, {46, 34}, {30, 5}, {7, 50}}) {
    const Picture out = Resample(source, w, h, ResampleFilter::Sawtooth);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Integer division rounds down: at width 11 the last column, 10, reads 230 / 11 = 20, and
        // at width 46 column 45 reads 1035 / 46 = 22. As x is below w, the result stays below 23.
        ASSERT_EQ(out.row(y)[3 * x], x * 23 / w) << w << "x" << h << " at " << x << "," << y;
        ASSERT_EQ(out.row(y)[3 * x + 1], y * 17 / h) << w << "x" << h << " at " << x << "," << y;
      }
    }
  }
}

TEST(Resample, FlatPictureStaysFlatToTheEdges) {
  // Holds only if the weights for each target pixel add up to one, also where the filter reaches
  // past an edge; otherwise the border would come out darker or lighter.
  const Picture flat = FlatPicture(55, 40, 200, 30, 255);
  for (ResampleFilter filter : kAllFilters) {
    for (auto [w, h] : {std::pair{27, 20}, {110, 80}, {13, 97}, {3, 2}, {551, 399}}) {
      EXPECT_EQ(Resample(flat, w, h, filter), FlatPicture(w, h, 200, 30, 255))
          << static_cast<int>(filter) << " " << w << "x" << h;
    }
    // A single pixel, or a single row, spread over any size.
    EXPECT_EQ(Resample(FlatPicture(1, 1, 9, 8, 7), 6, 5, filter), FlatPicture(6, 5, 9, 8, 7));
    EXPECT_EQ(Resample(FlatPicture(9, 1, 9, 8, 7), 4, 3, filter), FlatPicture(4, 3, 9, 8, 7));
  }
}

TEST(Resample, MirroredPictureStaysMirroredSoNothingShifts) {
  // A left-right symmetric picture must come out symmetric at any size;
  // a half-pixel offset in the sampling grid would break that.
  Picture source = RandomPicture(30, 12, 24, 4);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 15; ++x) {
      // Copies columns 0 to 14 onto columns 29 down to 15.
      for (int c = 0; c < 3; ++c) source.row(y)[3 * (29 - x) + c] = source.row(y)[3 * x + c];
    }
  }
  // Sawtooth is left out because rounding down is not symmetric: at width 15 the first column
  // reads source column 0 but the last reads 28, whose mirror is 1.
  for (ResampleFilter filter : {ResampleFilter::Smooth, ResampleFilter::Sharpen}) {
    // The comparison below allows a difference of one, as rounding may differ slightly between the
    // two sides.
    for (int w : {15, 60, 45, 7}) {
      const Picture out = Resample(source, w, 12, filter);
      for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < w; ++x) {
          for (int c = 0; c < 3; ++c) {
            ASSERT_NEAR(out.row(y)[3 * x + c], out.row(y)[3 * (w - 1 - x) + c], 1)
                << static_cast<int>(filter) << " width " << w << " at " << x;
          }
        }
      }
    }
  }
}

TEST(Resample, IndexedPictureComesBackAtTwentyFourBits) {
  Picture source(4, 4, 8);
  source.setPalette({{10, 20, 30}, {200, 100, 50}});
  source.setIndex(1, 1, 1);
  // Sawtooth at the same size copies pixels one to one, so the result must equal the plain
  // conversion through the colour table.
  const Picture out = Resample(source, 4, 4, ResampleFilter::Sawtooth);
  EXPECT_EQ(out, source.toBgr24());
}

TEST(Resample, RejectsNegativeSizesAndEmptySources) {
  const Picture source = RandomPicture(4, 4, 24, 5);
  EXPECT_THROW(Resample(source, -1, 4, ResampleFilter::Sharpen), std::invalid_argument);
  EXPECT_THROW(Resample(Picture(0, 5, 24), 4, 4, ResampleFilter::Sharpen), std::invalid_argument);
  // A target size of zero is valid, unlike a negative one: it gives an empty picture that still
  // has the requested height.
  const Picture none = Resample(source, 0, 7, ResampleFilter::Smooth);
  EXPECT_EQ(none.width(), 0);
  EXPECT_EQ(none.height(), 7);
}

}  // namespace
}  // namespace tarnwick::imaging
