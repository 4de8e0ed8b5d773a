#include "swf/render/fill_paint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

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

// A colour channel in linear light, kept in 8 bits and cut down as the
// player keeps it.
double linearByte(std::uint8_t c) { return std::floor(toLinear(c / 255.0) * 255.0); }

// An entry of the colour table: its channels in the space the gradient
// blends in (8-bit linear light for linearRGB, whole levels otherwise) and
// its alpha.
struct Entry {
  std::array<double, 3> c;
  double a;
};

// linearRGB multiplies a colour by its alpha in 8-bit linear light, and
// what comes back to sRGB is then drawn as a colour of that alpha again.
Entry entryOf(const Rgba& x, bool linear_rgb) {
  auto channel = [&](std::uint8_t v) {
    return linear_rgb ? std::round(linearByte(v) * x.a / 255.0) : static_cast<double>(v);
  };
  return {{channel(x.r), channel(x.g), channel(x.b)}, static_cast<double>(x.a)};
}

// The entry a fraction `t` of the way from `a` to `b`; plain RGB channels
// are cut down to whole levels, as the player's tables hold them.
Entry mix(const Entry& a, const Entry& b, double t, bool linear_rgb) {
  Entry m{};
  for (std::size_t k = 0; k < 3; ++k) {
    const double v = a.c[k] + (b.c[k] - a.c[k]) * t;
    m.c[k] = linear_rgb ? v : std::floor(v);
  }
  m.a = std::round(a.a + (b.a - a.a) * t);
  return m;
}

Rgba colorOf(const Entry& e, bool linear_rgb) {
  auto channel = [&](double v) {
    const double s = linear_rgb ? toSrgb(v / 255.0) * 255.0 : v;
    return static_cast<std::uint8_t>(std::lround(std::clamp(s, 0.0, 255.0)));
  };
  return {channel(e.c[0]), channel(e.c[1]), channel(e.c[2]), static_cast<std::uint8_t>(std::clamp(e.a, 0.0, 255.0))};
}

// Flash's colour table: 256 entries over the gradient and one more for
// what pads past its end. The first stop fills the entries up to its ratio;
// every further stop continues from the entry after the last one written
// up to its own ratio, at least one entry, blending from the stop before it
// (so a stop whose ratio is not past the last entry written only takes that
// one entry, in the colour of the stop before); the last stop fills the rest.
constexpr int kTableSize = 257;
using ColorTable = std::array<Entry, kTableSize>;

ColorTable colorTable(const Gradient& g, const ColorTransform& transform, bool linear_rgb) {
  ColorTable table;
  const auto& stops = g.stops;
  int k = 0;
  Entry before = entryOf(transform.apply(stops.front().color), linear_rgb);
  while (k <= stops.front().ratio) table[k++] = before;
  for (std::size_t i = 1; i < stops.size() && k < kTableSize; ++i) {
    const int from = stops[i - 1].ratio, to = stops[i].ratio;
    const Entry color = entryOf(transform.apply(stops[i].color), linear_rgb);
    do {
      const double t = to > from ? std::clamp(static_cast<double>(k - from) / (to - from), 0.0, 1.0) : 0.0;
      table[k++] = mix(before, color, t, linear_rgb);
    } while (k <= to && k < kTableSize);
    before = color;
  }
  while (k < kTableSize) table[k++] = before;
  return table;
}

// The table as Cairo stops. Anti-aliased, each entry is a band 1/256 of the
// gradient wide. Aliased, the colour between two entries blends linearly
// and is rounded to nearest, entry e sitting at (e + 1/2) / 256 of the
// gradient (a ramp of 256 texels read with linear filtering), or at e / 255
// when the gradient repeats, so that each period runs from the first entry
// to the last.
void addStops(cairo_pattern_t* p, const ColorTable& table, bool blended, SpreadMode spread, bool linear_rgb) {
  if (!blended) {
    for (int e = 0; e < 256; ++e) {
      const Rgba c = colorOf(table[e], linear_rgb);
      addStop(p, e / 256.0, c);
      addStop(p, (e + 1) / 256.0, c);
    }
  } else if (spread == SpreadMode::Repeat) {
    for (int e = 0; e < 256; ++e) addStop(p, e / 255.0, colorOf(table[e], linear_rgb));
  } else {
    addStop(p, 0.0, colorOf(table[0], linear_rgb));
    for (int e = 0; e < 256; ++e) addStop(p, (e + 0.5) / 256.0, colorOf(table[e], linear_rgb));
    addStop(p, 1.0, colorOf(table[255], linear_rgb));
  }
  if (spread == SpreadMode::Pad) addStop(p, 1.0, colorOf(table[256], linear_rgb));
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

PatternPtr gradientPattern(const FillStyle& fill, const ColorTransform& transform, bool aliased) {
  const Gradient& g = fill.gradient;
  // A gradient without stops fills in opaque black.
  if (g.stops.empty() || !invertible(g.matrix)) {
    const Rgba c = transform.apply(g.stops.empty() ? Rgba{0, 0, 0, 255} : g.stops.back().color);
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
  const bool linear_rgb = g.interpolation == InterpolationMode::Linear;
  addStops(pattern.get(), colorTable(g, transform, linear_rgb), aliased, g.spread, linear_rgb);
  cairo_pattern_set_extend(pattern.get(), extendOf(g.spread));
  return pattern;
}

void placeGradient(cairo_t* cr, cairo_pattern_t* pattern, const Gradient& g) {
  if (!invertible(g.matrix)) return;
  cairo_matrix_t m = toCairo(g.matrix * Matrix{kGradientHalf, 0, 0, kGradientHalf, 0, 0});
  cairo_matrix_invert(&m);
  if (cairo_get_antialias(cr) == CAIRO_ANTIALIAS_NONE) {
    cairo_pattern_set_matrix(pattern, &m);
    return;
  }
  // Half a device pixel up and left, in shape space.
  cairo_matrix_t device;
  cairo_get_matrix(cr, &device);
  device.x0 = device.y0 = 0;
  if (cairo_matrix_invert(&device) == CAIRO_STATUS_SUCCESS) {
    double dx = -0.5, dy = -0.5;
    cairo_matrix_transform_distance(&device, &dx, &dy);
    cairo_matrix_translate(&m, dx, dy);
  }
  cairo_pattern_set_matrix(pattern, &m);
}

PatternPtr bitmapPattern(cairo_surface_t* bitmap, const FillStyle& fill, bool smooth, int level) {
  if (!invertible(fill.bitmap_matrix)) return PatternPtr(cairo_pattern_create_rgba(0, 0, 0, 0));
  PatternPtr pattern(cairo_pattern_create_for_surface(bitmap));
  cairo_pattern_set_extend(pattern.get(),
                           isRepeatingBitmap(fill.type) ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern.get(),
                           smooth && isSmoothedBitmap(fill.type) ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  const double size = std::ldexp(1.0, level);
  cairo_matrix_t m = toCairo(fill.bitmap_matrix * Matrix{size, 0, 0, size, 0, 0});
  cairo_matrix_invert(&m);
  cairo_pattern_set_matrix(pattern.get(), &m);
  return pattern;
}

SurfacePtr halvedSurface(cairo_surface_t* surface) {
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  if (w < 2 || h < 2 || w % 2 != 0 || h % 2 != 0) return nullptr;
  SurfacePtr half(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w / 2, h / 2));
  if (cairo_surface_status(half.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface);
  const unsigned char* src = cairo_image_surface_get_data(surface);
  unsigned char* dst = cairo_image_surface_get_data(half.get());
  const int src_stride = cairo_image_surface_get_stride(surface);
  const int dst_stride = cairo_image_surface_get_stride(half.get());
  for (int y = 0; y < h / 2; ++y) {
    const auto* top = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::ptrdiff_t>(2 * y) * src_stride);
    const auto* bottom = reinterpret_cast<const std::uint32_t*>(src + (static_cast<std::ptrdiff_t>(2 * y) + 1) * src_stride);
    auto* out = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * dst_stride);
    for (int x = 0; x < w / 2; ++x) {
      const std::uint32_t p[4] = {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]};
      std::uint32_t mean = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t sum = 0;  // Flash drops the remainder
        for (const std::uint32_t v : p) sum += (v >> shift) & 0xFF;
        mean |= (sum / 4) << shift;
      }
      out[x] = mean;
    }
  }
  cairo_surface_mark_dirty(half.get());
  return half;
}

namespace {

// The longer of the two bitmap axes in device pixels per bitmap pixel.
double longerAxis(const Matrix& m) { return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)); }

}  // namespace

bool notEnlarged(const Matrix& bitmap_to_device) { return longerAxis(bitmap_to_device) <= 1.001; }

int mipLevel(const Matrix& bitmap_to_device) {
  double scale = longerAxis(bitmap_to_device);
  int level = 0;
  // Beyond 30 halvings no bitmap has a level left.
  while (scale > 0 && scale < 0.5 && level < 30) {
    scale *= 2;
    ++level;
  }
  return level;
}

Matrix pixelAligned(const Matrix& device) {
  constexpr double kOneToOne = 0.05;  // device pixels per twip at 100 %
  constexpr double kSlack = kOneToOne * 0.001;
  Matrix m = device;
  if (std::abs(m.a - kOneToOne) <= kSlack && std::abs(m.d - kOneToOne) <= kSlack && std::abs(m.b) <= kSlack &&
      std::abs(m.c) <= kSlack && std::isfinite(m.tx) && std::isfinite(m.ty)) {
    m.tx = std::round(m.tx);
    m.ty = std::round(m.ty);
  }
  return m;
}

}  // namespace tarnwick::swf::render
