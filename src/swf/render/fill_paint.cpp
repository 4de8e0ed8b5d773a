#include "swf/render/fill_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tarnwick::swf::render {
namespace {

constexpr double kGradientHalf = 16384.0;

double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double toSrgb(double c) {
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

void addStop(cairo_pattern_t* p, double offset, const Rgba& c) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

// The colour a fraction `t` of the way from `a` to `b`, mixed in linear
// light when `linear_rgb`.
Rgba mix(const Rgba& a, const Rgba& b, double t, bool linear_rgb) {
  auto channel = [&](std::uint8_t x, std::uint8_t y) {
    const double v = linear_rgb ? toSrgb(toLinear(x / 255.0) + (toLinear(y / 255.0) - toLinear(x / 255.0)) * t)
                                : (x + (y - x) * t) / 255.0;
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b),
          static_cast<std::uint8_t>(std::lround(a.a + (b.a - a.a) * t))};
}

struct ColorStop {
  int ratio;
  Rgba color;
};

// Adds the gradient's stops as Flash reads them, as a table of 256 colours
// each covering 1/256 of the gradient: a stop with the ratio of the one
// before moves one step on; entry k takes its colour between the first stop
// at or beyond k and the stop listed before that one (so a stop whose ratio
// is below the one before only shapes what lies past it); past every stop,
// the stop listed after the furthest one counts.
void addStops(cairo_pattern_t* p, const Gradient& g, const ColorTransform& transform) {
  std::vector<ColorStop> stops;
  for (std::size_t i = 0; i < g.stops.size(); ++i) {
    int ratio = g.stops[i].ratio;
    if (i > 0 && ratio == g.stops[i - 1].ratio) ratio = std::min(255, stops.back().ratio + 1);
    stops.push_back({ratio, transform.apply(g.stops[i].color)});
  }
  auto nearer = [](const ColorStop& a, const ColorStop& b) { return a.ratio < b.ratio; };
  const auto furthest = static_cast<std::size_t>(std::max_element(stops.begin(), stops.end(), nearer) - stops.begin());
  const Rgba tail = stops[std::min(furthest + 1, stops.size() - 1)].color;
  const bool linear_rgb = g.interpolation == InterpolationMode::Linear;
  for (int k = 0; k < 256; ++k) {
    std::size_t j = 0;
    while (j < stops.size() && stops[j].ratio < k) ++j;
    Rgba c = tail;
    if (j == 0) {
      c = stops.front().color;
    } else if (j < stops.size()) {
      const ColorStop& a = stops[j - 1];
      const ColorStop& b = stops[j];
      c = mix(a.color, b.color, static_cast<double>(k - a.ratio) / (b.ratio - a.ratio), linear_rgb);
    }
    addStop(p, k / 256.0, c);
    addStop(p, (k + 1) / 256.0, c);
  }
}

cairo_extend_t extendOf(SpreadMode mode) {
  switch (mode) {
    case SpreadMode::Reflect: return CAIRO_EXTEND_REFLECT;
    case SpreadMode::Repeat: return CAIRO_EXTEND_REPEAT;
    case SpreadMode::Pad: break;
  }
  return CAIRO_EXTEND_PAD;
}

bool invertible(const Matrix& m) {
  const double det = m.a * m.d - m.b * m.c;
  return std::isfinite(det) && std::abs(det) > 1e-12;
}

}  // namespace

cairo_matrix_t toCairo(const Matrix& m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
  return c;
}

SurfacePtr bitmapSurface(const Picture& picture, const ColorTransform& transform) {
  const int w = picture.width(), h = picture.height();
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS || picture.bitsPerPixel() != 32) {
    return surface;
  }
  cairo_surface_flush(surface.get());
  unsigned char* base = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  const bool identity = transform.isIdentity();
  for (int y = 0; y < h; ++y) {
    const auto src = picture.row(y);
    auto* dst = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      Rgba c{src[4 * x + 2], src[4 * x + 1], src[4 * x], src[4 * x + 3]};
      // Flash leaves fully transparent pixels alone, whatever the transform adds.
      if (!identity && c.a != 0) c = transform.apply(c);
      const std::uint32_t a = c.a;
      auto pre = [a](std::uint32_t v) { return (v * a + 127) / 255; };
      dst[x] = (a << 24) | (pre(c.r) << 16) | (pre(c.g) << 8) | pre(c.b);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

PatternPtr gradientPattern(const FillStyle& fill, const ColorTransform& transform) {
  const Gradient& g = fill.gradient;
  if (g.stops.empty()) return PatternPtr(cairo_pattern_create_rgba(0, 0, 0, 0));
  if (!invertible(g.matrix)) {
    const Rgba c = transform.apply(g.stops.back().color);
    return PatternPtr(cairo_pattern_create_rgba(c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0));
  }
  // The pattern works on the unit square; Cairo loses gradients whose own
  // coordinates are as large as the gradient square's twips.
  PatternPtr pattern;
  if (fill.type == FillType::LinearGradient) {
    pattern.reset(cairo_pattern_create_linear(-1, 0, 1, 0));
  } else {
    const double focal = fill.type == FillType::FocalGradient ? std::clamp(g.focal_point, -0.98, 0.98) : 0.0;
    pattern.reset(cairo_pattern_create_radial(focal, 0, 0, 0, 0, 1));
  }
  addStops(pattern.get(), g, transform);
  cairo_pattern_set_extend(pattern.get(), extendOf(g.spread));
  cairo_matrix_t m = toCairo(g.matrix * Matrix{kGradientHalf, 0, 0, kGradientHalf, 0, 0});
  cairo_matrix_invert(&m);
  cairo_pattern_set_matrix(pattern.get(), &m);
  return pattern;
}

PatternPtr bitmapPattern(cairo_surface_t* bitmap, const FillStyle& fill, bool smooth) {
  if (!invertible(fill.bitmap_matrix)) return PatternPtr(cairo_pattern_create_rgba(0, 0, 0, 0));
  PatternPtr pattern(cairo_pattern_create_for_surface(bitmap));
  cairo_pattern_set_extend(pattern.get(),
                           isRepeatingBitmap(fill.type) ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern.get(),
                           smooth && isSmoothedBitmap(fill.type) ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  cairo_matrix_t m = toCairo(fill.bitmap_matrix);
  cairo_matrix_invert(&m);
  cairo_pattern_set_matrix(pattern.get(), &m);
  return pattern;
}

}  // namespace tarnwick::swf::render
