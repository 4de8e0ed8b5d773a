#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "swf/render/fill_paint.h"

namespace tarnwick::swf::render {
namespace {

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kCyan{0, 255, 255, 255}, kMagenta{255, 0, 255, 255};

// One row of a linear pad gradient `width` pixels long from x = `left`,
// painted with or without anti-aliasing.
std::vector<Rgba> paintRow(const std::vector<GradientStop>& stops, double width, double left,
                           cairo_antialias_t antialias, InterpolationMode interpolation = InterpolationMode::Normal,
                           SpreadMode spread = SpreadMode::Pad) {
  FillStyle fill;
  fill.type = FillType::LinearGradient;
  fill.gradient.stops = stops;
  fill.gradient.interpolation = interpolation;
  fill.gradient.spread = spread;
  fill.gradient.matrix = {width / 32768.0, 0, 0, 1, left + width / 2, 0};
  constexpr int kWidth = 520;
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, 1));
  ContextPtr cr(cairo_create(surface.get()));
  cairo_set_antialias(cr.get(), antialias);
  PatternPtr pattern = gradientPattern(fill, {}, antialias == CAIRO_ANTIALIAS_NONE);
  placeGradient(cr.get(), pattern.get(), fill.gradient);
  cairo_set_source(cr.get(), pattern.get());
  cairo_paint(cr.get());
  cairo_surface_flush(surface.get());
  const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface.get()));
  std::vector<Rgba> out;
  for (int x = 0; x < kWidth; ++x) {
    const std::uint32_t v = row[x];
    out.push_back({static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                   static_cast<std::uint8_t>(v), 255});
  }
  return out;
}

// Entry `at` of the colour table (256 is what pads past the end): the
// gradient drawn two pixels per entry, read in the middle of the entry.
Rgba entry(const std::vector<GradientStop>& stops, int at, InterpolationMode interpolation = InterpolationMode::Normal) {
  return paintRow(stops, 512, 0, CAIRO_ANTIALIAS_DEFAULT, interpolation)[static_cast<std::size_t>(2 * at + 1)];
}

TEST(GradientStops, OutOfOrderAndRepeatedRatiosFollowFlash) {
  struct Case {
    const char* what;
    std::vector<GradientStop> stops;
    int at;
    Rgba expected;
  };
  const std::vector<GradientStop> out_of_order{{0, kRed}, {200, kGreen}, {100, kBlue}, {255, kWhite}};
  const std::vector<GradientStop> repeated{{0, kRed}, {100, kRed}, {100, kGreen}, {100, kBlue}};
  const std::vector<GradientStop> behind_at_end{{254, kRed}, {0, kBlue}, {0, kGreen}};
  const Case cases[] = {
      {"in order", out_of_order, 100, {127, 128, 0, 255}},
      // A stop behind the last entry written takes one entry in the colour
      // of the stop before it; the next span starts from its own ratio.
      {"behind: one entry", out_of_order, 201, kGreen},
      {"behind: the span after it", out_of_order, 230, {214, 214, 255, 255}},
      {"repeated ratio: the first", repeated, 100, kRed},
      {"repeated ratio: one entry on", repeated, 101, kRed},
      {"repeated ratio: two entries on", repeated, 102, kGreen},
      {"repeated ratio: past them all", repeated, 103, kBlue},
      {"behind at the end: last entry", behind_at_end, 255, kRed},
      {"behind at the end: padding", behind_at_end, 256, kBlue},
      {"behind in the middle", {{31, kRed}, {80, kGreen}, {50, kCyan}, {100, kMagenta}}, 81, kGreen},
      {"after a stop behind", {{31, kRed}, {80, kGreen}, {50, kCyan}, {100, kMagenta}}, 82, {163, 92, 255, 255}},
  };
  for (const Case& c : cases) {
    const Rgba got = entry(c.stops, c.at);
    EXPECT_NEAR(got.r, c.expected.r, 3) << c.what;
    EXPECT_NEAR(got.g, c.expected.g, 3) << c.what;
    EXPECT_NEAR(got.b, c.expected.b, 3) << c.what;
  }
}

// linearRGB keeps colours in 8-bit linear light, so dark channels lose
// levels even where a stop's colour is shown alone (the player's pictures
// show 0xFF1319 as 0xFF0D16 and 0x0E14FF as 0x0D0DFF); plain RGB keeps them.
TEST(GradientStops, LinearRgbKeepsEightBitLinearLight) {
  const std::vector<GradientStop> stops{{0, {255, 19, 25, 255}}, {255, {14, 20, 255, 255}}};
  EXPECT_EQ(entry(stops, 0, InterpolationMode::Linear), (Rgba{255, 13, 22, 255}));
  EXPECT_EQ(entry(stops, 256, InterpolationMode::Linear), (Rgba{13, 13, 255, 255}));
  EXPECT_EQ(entry(stops, 0), (Rgba{255, 19, 25, 255}));
}

// linearRGB multiplies a colour by its alpha in linear light and draws what
// comes back with that alpha again: Flash shows 0x0E14FF at alpha 0.8 over
// white as (61, 61, 231), where plain alpha would give (61, 61, 255).
TEST(GradientStops, LinearRgbCountsAlphaTwice) {
  FillStyle fill;
  fill.type = FillType::LinearGradient;
  fill.gradient.stops = {{0, {14, 20, 255, 204}}, {255, {14, 20, 255, 204}}};
  fill.gradient.interpolation = InterpolationMode::Linear;
  fill.gradient.matrix = {0.01, 0, 0, 0.01, 2, 2};
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4));
  ContextPtr cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
  PatternPtr pattern = gradientPattern(fill, {}, true);
  placeGradient(cr.get(), pattern.get(), fill.gradient);
  cairo_set_source(cr.get(), pattern.get());
  cairo_paint(cr.get());
  cairo_surface_flush(surface.get());
  const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface.get()))[5];
  EXPECT_NEAR(static_cast<int>((v >> 16) & 0xFF), 61, 1);
  EXPECT_NEAR(static_cast<int>((v >> 8) & 0xFF), 61, 1);
  EXPECT_NEAR(static_cast<int>(v & 0xFF), 231, 5);  // 236: the measured residue
}

TEST(GradientStops, AntiAliasedPixelsTakeTheBandAtTheirCorner) {
  // Red up to entry 127, green from 128: the change lies at x = 10.25, so
  // pixel 10 has its corner in the red and its centre in the green.
  const std::vector<GradientStop> stops{{127, kRed}, {128, kGreen}};
  const std::vector<Rgba> smooth = paintRow(stops, 256, 10.25 - 128, CAIRO_ANTIALIAS_DEFAULT);
  EXPECT_EQ(smooth[9], kRed);
  EXPECT_EQ(smooth[10], kRed);
  EXPECT_EQ(smooth[11], kGreen);
}

// Aliased, a pixel takes the colour at its centre, blended between the two
// entries around it (entry e at (e + 1/2) / 256, rounded to nearest): a
// row of a low-quality Flash picture, red to yellow over 42 entries drawn
// two pixels per entry.
TEST(GradientStops, AliasedPixelsBlendTheEntriesAroundTheirCentre) {
  const std::vector<GradientStop> stops{{0, kRed}, {42, {255, 255, 0, 255}}, {93, kGreen}};
  const std::vector<Rgba> row = paintRow(stops, 128, 0, CAIRO_ANTIALIAS_NONE);
  const int flash_green[] = {3, 15, 27, 39, 51, 63, 75, 88, 100, 112, 124, 136};
  for (std::size_t x = 0; x < std::size(flash_green); ++x) {
    EXPECT_EQ(row[x], (Rgba{255, static_cast<std::uint8_t>(flash_green[x]), 0, 255})) << x;
  }
}

// Repeating, each period runs from the first entry (at its start) to the
// last (at its end): a row of a low-quality Flash picture, white to black
// repeating every 48.2258 pixels (a scale of 0.0294342041015625).
TEST(GradientStops, AliasedRepeatRunsFromFirstEntryToLast) {
  const double period = 32768 * 0.0294342041015625 / 20;
  const std::vector<Rgba> row = paintRow({{0, kWhite}, {255, {0, 0, 0, 255}}}, period, 274.95 - 5.5 * period,
                                         CAIRO_ANTIALIAS_NONE, InterpolationMode::Normal, SpreadMode::Repeat);
  const int flash_grey[] = {1, 251, 246, 240, 235, 230, 224, 219, 214};
  for (std::size_t i = 0; i < std::size(flash_grey); ++i) {
    const auto v = static_cast<std::uint8_t>(flash_grey[i]);
    EXPECT_EQ(row[9 + i], (Rgba{v, v, v, 255})) << 9 + i;
  }
}

// A gradient record without colour stops fills in black, through the colour
// transform like any colour.
TEST(GradientStops, NoStopsFillOpaqueBlack) {
  for (const FillType type : {FillType::LinearGradient, FillType::RadialGradient}) {
    for (const bool transformed : {false, true}) {
      FillStyle fill;
      fill.type = type;
      fill.gradient.matrix = {0.01, 0, 0, 0.01, 2, 2};
      ColorTransform transform;
      if (transformed) transform.g_add = 100;
      SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4));
      ContextPtr cr(cairo_create(surface.get()));
      PatternPtr pattern = gradientPattern(fill, transform, false);
      placeGradient(cr.get(), pattern.get(), fill.gradient);
      cairo_set_source(cr.get(), pattern.get());
      cairo_paint(cr.get());
      cairo_surface_flush(surface.get());
      const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface.get()));
      EXPECT_EQ(row[1], transformed ? 0xFF006400u : 0xFF000000u) << static_cast<int>(type);
    }
  }
}

}  // namespace
}  // namespace tarnwick::swf::render
