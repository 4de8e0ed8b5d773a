#include "swf/render/raster_filters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "swf/render/layer_pool.h"

namespace tarnwick::swf::render {
namespace {

// A rectangle of a surface's pixels as four float planes (premultiplied,
// 0..1).
struct Planes {
  int x0 = 0, y0 = 0;  // where the rectangle lies on the surface
  int w = 0, h = 0;
  std::vector<float> c[4];  // b, g, r, a

  float& at(int k, int x, int y) { return c[k][static_cast<std::size_t>(y) * w + x]; }
};

Planes readPlanes(cairo_surface_t* s, const PixelBox& box) {
  Planes p;
  p.x0 = box.x0;
  p.y0 = box.y0;
  p.w = box.x1 - box.x0;
  p.h = box.y1 - box.y0;
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (auto& plane : p.c) plane.resize(static_cast<std::size_t>(p.w) * p.h);
  for (int y = 0; y < p.h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y + p.y0) * stride) + p.x0;
    for (int x = 0; x < p.w; ++x) {
      for (int k = 0; k < 4; ++k) p.at(k, x, y) = ((row[x] >> (8 * k)) & 0xFF) / 255.0f;
    }
  }
  return p;
}

void writePlanes(Planes& p, cairo_surface_t* s) {
  const int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < p.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y + p.y0) * stride) + p.x0;
    for (int x = 0; x < p.w; ++x) {
      const float a = std::clamp(p.at(3, x, y), 0.0f, 1.0f);
      std::uint32_t v = static_cast<std::uint32_t>(std::lround(a * 255)) << 24;
      for (int k = 0; k < 3; ++k) {
        const float c = std::clamp(p.at(k, x, y), 0.0f, a);
        v |= static_cast<std::uint32_t>(std::lround(c * 255)) << (8 * k);
      }
      row[x] = v;
    }
  }
  cairo_surface_mark_dirty(s);
}

// The weights of Flash's box blur `size` pixels wide, as its pictures show
// it: a box under three pixels wide is centred, each pixel weighted by how
// much of it the box covers; one of odd width gathers from half a pixel up
// and left, so it spreads the image right and down; one of even width from
// four up becomes the odd box one pixel narrower.
std::vector<float> boxKernel(double size) {
  size = std::min(size, 1024.0);
  if (size <= 1.0) return {1.0f};
  const bool odd = std::lround(size) % 2 == 1;
  if (size >= 3.0 && !odd) {
    const int taps = 2 * static_cast<int>(std::floor((size - 1.0) / 2.0)) + 1;
    return std::vector<float>(static_cast<std::size_t>(taps), 1.0f / static_cast<float>(taps));
  }
  const double centre = odd ? -0.5 : 0.0;
  const int radius = static_cast<int>(std::ceil(size / 2.0 - centre - 0.5));
  std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
  for (int d = -radius; d <= radius; ++d) {
    const double overlap = std::min(d + 0.5, centre + size / 2.0) - std::max(d - 0.5, centre - size / 2.0);
    kernel[static_cast<std::size_t>(d + radius)] = static_cast<float>(std::max(0.0, overlap) / size);
  }
  return kernel;
}

// Box blur of one plane, `passes` times across and down; the sizes are stage
// pixels, `scale` device pixels per stage pixel. A size of one pixel or less
// leaves the plane alone at any scale.
void boxBlur(std::vector<float>& plane, int w, int h, double blur_x, double blur_y, double scale, int passes) {
  std::vector<float> line;
  auto blur1d = [&](int count, int length, int step_outer, int step_inner, const std::vector<float>& kernel) {
    if (kernel.size() <= 1) return;
    const int radius = static_cast<int>(kernel.size() / 2);
    line.resize(static_cast<std::size_t>(length));
    for (int o = 0; o < count; ++o) {
      float* base = plane.data() + static_cast<std::ptrdiff_t>(o) * step_outer;
      for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = base[static_cast<std::ptrdiff_t>(i) * step_inner];
      for (int i = 0; i < length; ++i) {
        float sum = 0;
        const int from = std::max(0, i - radius), to = std::min(length - 1, i + radius);
        for (int j = from; j <= to; ++j) sum += line[static_cast<std::size_t>(j)] * kernel[static_cast<std::size_t>(j - i + radius)];
        base[static_cast<std::ptrdiff_t>(i) * step_inner] = sum;
      }
    }
  };
  auto onScreen = [scale](double blur) { return blur <= 1.0 ? 1.0 : blur * scale; };
  const std::vector<float> kx = boxKernel(onScreen(blur_x)), ky = boxKernel(onScreen(blur_y));
  for (int p = 0; p < std::clamp(passes, 1, 15); ++p) {
    blur1d(h, w, w, 1, kx);
    blur1d(w, h, 1, w, ky);
  }
}

std::vector<float> shifted(const std::vector<float>& plane, int w, int h, int dx, int dy) {
  std::vector<float> out(plane.size(), 0.0f);
  for (int y = 0; y < h; ++y) {
    const int sy = y - dy;
    if (sy < 0 || sy >= h) continue;
    for (int x = 0; x < w; ++x) {
      const int sx = x - dx;
      if (sx >= 0 && sx < w) out[static_cast<std::size_t>(y) * w + x] = plane[static_cast<std::size_t>(sy) * w + sx];
    }
  }
  return out;
}

struct ShadowSpec {
  double blur_x, blur_y, distance, angle, strength;
  bool inner, knockout, composite_source;
  int passes;
};

// Drop shadows and glows: a blurred, offset copy of the alpha, coloured by
// `color_of(strength-scaled alpha, out)` (premultiplied b, g, r, a), laid
// under (outer) or over (inner) the object.
template <class ColorOf>
void shadow(Planes& p, const ShadowSpec& s, double scale, ColorOf color_of) {
  const std::size_t n = p.c[3].size();
  std::vector<float> alpha = p.c[3];
  if (s.inner) {
    for (float& a : alpha) a = 1.0f - a;
  }
  boxBlur(alpha, p.w, p.h, s.blur_x, s.blur_y, scale, s.passes);
  const int dx = static_cast<int>(std::lround(std::cos(s.angle) * s.distance * scale));
  const int dy = static_cast<int>(std::lround(std::sin(s.angle) * s.distance * scale));
  if (dx != 0 || dy != 0) alpha = shifted(alpha, p.w, p.h, dx, dy);
  for (std::size_t i = 0; i < n; ++i) {
    const float src_a = p.c[3][i];
    float col[4];
    color_of(std::clamp(alpha[i] * static_cast<float>(s.strength), 0.0f, 1.0f), col);
    if (s.inner) {
      for (float& v : col) v *= src_a;
    } else if (s.knockout) {
      for (float& v : col) v *= 1.0f - src_a;
    }
    const bool keep_source = s.composite_source && !s.knockout;
    for (int k = 0; k < 4; ++k) {
      const float src = p.c[k][i];
      if (!keep_source) {
        p.c[k][i] = col[k];
      } else if (s.inner) {
        p.c[k][i] = col[k] + src * (1.0f - col[3]);  // over the object
      } else {
        p.c[k][i] = src + col[k] * (1.0f - src_a);  // under it
      }
    }
  }
}

void premultipliedColor(const Rgba& c, float v, float* out) {
  const float a = v * c.a / 255.0f;
  out[0] = c.b / 255.0f * a;
  out[1] = c.g / 255.0f * a;
  out[2] = c.r / 255.0f * a;
  out[3] = a;
}

// The colour of a gradient filter at position t (0..1).
void gradientColor(const std::vector<FilterGradientStop>& stops, float t, float* out) {
  if (stops.empty()) {
    std::fill(out, out + 4, 0.0f);
    return;
  }
  const float r = t * 255.0f;
  std::size_t i = 0;
  while (i + 1 < stops.size() && stops[i + 1].ratio <= r) ++i;
  const FilterGradientStop& a = stops[i];
  const FilterGradientStop& b = stops[std::min(i + 1, stops.size() - 1)];
  const float span = static_cast<float>(b.ratio) - a.ratio;
  const float f = span > 0 && r > a.ratio ? std::min(1.0f, (r - a.ratio) / span) : 0.0f;
  auto mixc = [f](std::uint8_t x, std::uint8_t y) { return (x + (y - x) * f) / 255.0f; };
  const float alpha = mixc(a.color.a, b.color.a);
  out[0] = mixc(a.color.b, b.color.b) * alpha;
  out[1] = mixc(a.color.g, b.color.g) * alpha;
  out[2] = mixc(a.color.r, b.color.r) * alpha;
  out[3] = alpha;
}

// Bevels: the blurred alpha moved towards and away from the light; where
// they differ the edge is lit or shaded. `color_of(t, out)` gives the colour
// for t from 0 (shadow) over 0.5 (none) to 1 (highlight).
template <class ColorOf>
void bevel(Planes& p, double blur_x, double blur_y, double angle, double distance, double strength,
           bool inner, bool knockout, bool on_top, int passes, double scale, ColorOf color_of) {
  std::vector<float> alpha = p.c[3];
  boxBlur(alpha, p.w, p.h, blur_x, blur_y, scale, passes);
  const int dx = static_cast<int>(std::lround(std::cos(angle) * distance * scale));
  const int dy = static_cast<int>(std::lround(std::sin(angle) * distance * scale));
  const std::vector<float> lit = shifted(alpha, p.w, p.h, -dx, -dy);
  const std::vector<float> dark = shifted(alpha, p.w, p.h, dx, dy);
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    const float src_a = p.c[3][i];
    const float t = std::clamp(0.5f + (dark[i] - lit[i]) * static_cast<float>(strength) * 0.5f, 0.0f, 1.0f);
    float col[4];
    color_of(t, col);
    const float region = inner && !on_top ? src_a : on_top ? 1.0f : 1.0f - src_a;
    for (float& v : col) v *= region;
    for (int k = 0; k < 4; ++k) {
      const float src = knockout ? 0.0f : p.c[k][i];
      p.c[k][i] = inner || on_top ? col[k] + src * (1.0f - col[3]) : src + col[k] * (1.0f - src_a);
    }
  }
}

void colorMatrix(Planes& p, const ColorMatrixFilter& f) {
  const std::size_t n = p.c[3].size();
  for (std::size_t i = 0; i < n; ++i) {
    const float a = p.c[3][i];
    float rgba[4] = {0, 0, 0, a * 255.0f};
    if (a > 0) {
      rgba[0] = p.c[2][i] / a * 255.0f;
      rgba[1] = p.c[1][i] / a * 255.0f;
      rgba[2] = p.c[0][i] / a * 255.0f;
    }
    float out[4];
    for (int row = 0; row < 4; ++row) {
      const float* m = f.matrix + row * 5;
      out[row] = std::clamp(m[0] * rgba[0] + m[1] * rgba[1] + m[2] * rgba[2] + m[3] * rgba[3] + m[4], 0.0f, 255.0f) / 255.0f;
    }
    p.c[3][i] = out[3];
    p.c[2][i] = out[0] * out[3];
    p.c[1][i] = out[1] * out[3];
    p.c[0][i] = out[2] * out[3];
  }
}

void convolution(Planes& p, const ConvolutionFilter& f) {
  const int mx = f.matrix_x, my = f.matrix_y;
  if (mx <= 0 || my <= 0 || f.matrix.size() < static_cast<std::size_t>(mx) * my) return;
  const Planes src = p;
  const float divisor = f.divisor != 0 ? f.divisor : 1.0f;
  const float fallback[4] = {f.default_color.b / 255.0f, f.default_color.g / 255.0f, f.default_color.r / 255.0f,
                             f.default_color.a / 255.0f};
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < my; ++j) {
        for (int i = 0; i < mx; ++i) {
          int sx = x + i - mx / 2, sy = y + j - my / 2;
          const float w = f.matrix[static_cast<std::size_t>(j) * mx + i];
          const bool inside = sx >= 0 && sy >= 0 && sx < p.w && sy < p.h;
          if (!inside && !f.clamp) {
            for (int k = 0; k < 4; ++k) sum[k] += w * fallback[k];
            continue;
          }
          sx = std::clamp(sx, 0, p.w - 1);
          sy = std::clamp(sy, 0, p.h - 1);
          const std::size_t idx = static_cast<std::size_t>(sy) * p.w + sx;
          for (int k = 0; k < 4; ++k) sum[k] += w * src.c[k][idx];
        }
      }
      const std::size_t idx = static_cast<std::size_t>(y) * p.w + x;
      const float bias = f.bias / 255.0f;
      const float a = f.preserve_alpha ? src.c[3][idx] : std::clamp(sum[3] / divisor + bias, 0.0f, 1.0f);
      for (int k = 0; k < 3; ++k) p.c[k][idx] = std::clamp(sum[k] / divisor + bias, 0.0f, a);
      p.c[3][idx] = a;
    }
  }
}

}  // namespace

// How far the filters can carry colour beyond the object, in pixels; -1
// when they can colour every pixel (colour matrix, convolution).
int reach(const std::vector<Filter>& filters, double scale) {
  double total = 2;
  auto spread = [&](double bx, double by, double distance, int passes) {
    total += (std::max(bx, by) / 2.0 + 1.0) * std::clamp(passes, 1, 15) * scale + std::abs(distance) * scale;
  };
  for (const Filter& f : filters) {
    if (std::holds_alternative<ColorMatrixFilter>(f) || std::holds_alternative<ConvolutionFilter>(f)) return -1;
    std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, BlurFilter>) {
            spread(x.blur_x, x.blur_y, 0, x.passes);
          } else if constexpr (std::is_same_v<T, GlowFilter>) {
            spread(x.blur_x, x.blur_y, 0, x.passes);
          } else if constexpr (std::is_same_v<T, DropShadowFilter> || std::is_same_v<T, BevelFilter> ||
                               std::is_same_v<T, GradientFilter>) {
            spread(x.blur_x, x.blur_y, x.distance, x.passes);
          }
        },
        f);
  }
  return static_cast<int>(std::min(total, 1.0e6));
}

void applyFilters(cairo_surface_t* layer, const std::vector<Filter>& filters, double pixel_scale) {
  cairo_surface_flush(layer);
  const int w = cairo_image_surface_get_width(layer), h = cairo_image_surface_get_height(layer);
  // Only the object and the margin its filters can reach are worked on.
  const int margin = reach(filters, pixel_scale);
  PixelBox box{0, 0, w, h};
  if (margin >= 0) {
    box = contentBox(layer);
    if (box.empty()) return;
    box = {std::max(0, box.x0 - margin), std::max(0, box.y0 - margin), std::min(w, box.x1 + margin),
           std::min(h, box.y1 + margin)};
  }
  Planes p = readPlanes(layer, box);
  for (const Filter& filter : filters) {
    if (const auto* blur = std::get_if<BlurFilter>(&filter)) {
      for (auto& plane : p.c) boxBlur(plane, p.w, p.h, blur->blur_x, blur->blur_y, pixel_scale, blur->passes);
    } else if (const auto* drop = std::get_if<DropShadowFilter>(&filter)) {
      shadow(p, {drop->blur_x, drop->blur_y, drop->distance, drop->angle, drop->strength, drop->inner,
                 drop->knockout, drop->composite_source, drop->passes},
             pixel_scale, [&](float v, float* out) { premultipliedColor(drop->color, v, out); });
    } else if (const auto* glow = std::get_if<GlowFilter>(&filter)) {
      shadow(p, {glow->blur_x, glow->blur_y, 0, 0, glow->strength, glow->inner, glow->knockout,
                 glow->composite_source, glow->passes},
             pixel_scale, [&](float v, float* out) { premultipliedColor(glow->color, v, out); });
    } else if (const auto* bev = std::get_if<BevelFilter>(&filter)) {
      bevel(p, bev->blur_x, bev->blur_y, bev->angle, bev->distance, bev->strength, bev->inner, bev->knockout,
            bev->on_top, bev->passes, pixel_scale, [&](float t, float* out) {
              if (t >= 0.5f) {
                premultipliedColor(bev->highlight_color, (t - 0.5f) * 2.0f, out);
              } else {
                premultipliedColor(bev->shadow_color, (0.5f - t) * 2.0f, out);
              }
            });
    } else if (const auto* grad = std::get_if<GradientFilter>(&filter)) {
      if (grad->bevel) {
        bevel(p, grad->blur_x, grad->blur_y, grad->angle, grad->distance, grad->strength, grad->inner,
              grad->knockout, grad->on_top, grad->passes, pixel_scale,
              [&](float t, float* out) { gradientColor(grad->stops, t, out); });
      } else {
        shadow(p, {grad->blur_x, grad->blur_y, grad->distance, grad->angle, grad->strength, grad->inner,
                   grad->knockout, grad->composite_source, grad->passes},
               pixel_scale, [&](float v, float* out) { gradientColor(grad->stops, v, out); });
      }
    } else if (const auto* matrix = std::get_if<ColorMatrixFilter>(&filter)) {
      colorMatrix(p, *matrix);
    } else if (const auto* conv = std::get_if<ConvolutionFilter>(&filter)) {
      convolution(p, *conv);
    }
  }
  writePlanes(p, layer);
}

}  // namespace tarnwick::swf::render
