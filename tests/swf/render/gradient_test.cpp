#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "swf/render/fill_paint.h"

namespace tarnwick::swf::render {
namespace {

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// The colour of a linear gradient at ratio position `at` (the gradient
// drawn one pixel per ratio step, sampled at the pixel's centre).
Rgba sample(const std::vector<GradientStop>& stops, int at) {
  FillStyle fill;
  fill.type = FillType::LinearGradient;
  fill.gradient.stops = stops;
  fill.gradient.matrix = {255.0 / 32768.0, 0, 0, 1, 127.5, 0};
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 1));
  ContextPtr cr(cairo_create(surface.get()));
  cairo_set_source(cr.get(), gradientPattern(fill, {}).get());
  cairo_paint(cr.get());
  cairo_surface_flush(surface.get());
  const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface.get()));
  const std::uint32_t v = row[at];
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v), 255};
}

TEST(GradientStops, OutOfOrderAndRepeatedRatiosFollowFlash) {
  struct Case {
    const char* what;
    std::vector<GradientStop> stops;
    int at;
    Rgba expected;
  };
  const Case cases[] = {
      // Past the green at 200 the span runs from the blue listed at 100 to
      // the white at 255.
      {"out of order, past it", {{0, kRed}, {200, kGreen}, {100, kBlue}, {255, kWhite}}, 230, {215, 215, 255, 255}},
      {"out of order, before it", {{0, kRed}, {200, kGreen}, {100, kBlue}, {255, kWhite}}, 100, {127, 128, 0, 255}},
      // Stops sharing a ratio take one step each, without blending.
      {"repeated ratio, first", {{0, kRed}, {100, kRed}, {100, kGreen}, {100, kBlue}}, 100, kRed},
      {"repeated ratio, second", {{0, kRed}, {100, kRed}, {100, kGreen}, {100, kBlue}}, 101, kGreen},
      {"repeated ratio, last", {{0, kRed}, {100, kRed}, {100, kGreen}, {100, kBlue}}, 102, kBlue},
      // Past the furthest stop: the one listed after it.
      {"after the furthest", {{254, kRed}, {0, kBlue}, {0, kGreen}}, 255, kBlue},
  };
  for (const Case& c : cases) {
    const Rgba got = sample(c.stops, c.at);
    EXPECT_NEAR(got.r, c.expected.r, 3) << c.what;
    EXPECT_NEAR(got.g, c.expected.g, 3) << c.what;
    EXPECT_NEAR(got.b, c.expected.b, 3) << c.what;
  }
}

}  // namespace
}  // namespace tarnwick::swf::render
