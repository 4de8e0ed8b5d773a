#include "swf/render/raster_filters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "swf/render/layer_pool.h"

namespace tarnwick::swf::render {
namespace {

// A rectangle of a surface's pixels as float planes (premultiplied, 0..1),
// with scratch planes; kept between calls so that filtering a warm frame
// allocates nothing.
struct Workspace {
  int w = 0, h = 0;
  std::vector<float> c[4];     // b, g, r, a
  std::vector<float> blurred;  // the blurred alpha of shadows, glows and bevels
  std::vector<float> scratch;  // a blur pass's output, a convolution's input
  std::vector<float> sums;     // running sums of a blur pass down the columns
  std::vector<float> zeros;    // a transparent row

  std::size_t size() const { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h); }
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x); }
  // `plane` at (x, y); 0 outside the rectangle.
  float at(const std::vector<float>& plane, int x, int y) const {
    return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : plane[index(x, y)];
  }
};

thread_local Workspace workspace;

void readPlanes(cairo_surface_t* s, const PixelBox& box, Workspace& ws) {
  ws.w = box.x1 - box.x0;
  ws.h = box.y1 - box.y0;
  for (auto& plane : ws.c) plane.resize(ws.size());
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < ws.h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y + box.y0) * stride) + box.x0;
    const std::size_t base = ws.index(0, y);
    for (int x = 0; x < ws.w; ++x) {
      for (int k = 0; k < 4; ++k) ws.c[k][base + x] = static_cast<float>((row[x] >> (8 * k)) & 0xFF) * (1.0f / 255.0f);
    }
  }
}

void writePlanes(const Workspace& ws, const PixelBox& box, cairo_surface_t* s) {
  const int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  auto byte = [](float v) { return static_cast<std::uint32_t>(v * 255.0f + 0.5f); };
  for (int y = 0; y < ws.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y + box.y0) * stride) + box.x0;
    const std::size_t base = ws.index(0, y);
    for (int x = 0; x < ws.w; ++x) {
      const float a = std::clamp(ws.c[3][base + x], 0.0f, 1.0f);
      std::uint32_t v = byte(a) << 24;
      for (int k = 0; k < 3; ++k) v |= byte(std::clamp(ws.c[k][base + x], 0.0f, a)) << (8 * k);
      row[x] = v;
    }
  }
  cairo_surface_mark_dirty(s);
}

// Flash's box blur of `size` pixels, centred on the pixel: taps `lo`..`hi`
// weigh `weight` each, and the taps just outside them `edge` (the part of
// those pixels a box of fractional width covers, in 1/255 steps).
struct BoxKernel {
  int lo = 0, hi = 0;
  float weight = 1.0f, edge = 0.0f;
  bool identity() const { return lo == 0 && hi == 0 && edge == 0.0f; }
};

BoxKernel boxKernel(double size) {
  size = std::min(size, 255.0);
  if (!(size > 1.0)) return {};
  const double radius = (size - 1.0) / 2.0;
  const int whole = static_cast<int>(std::ceil(radius)) - 1;
  const double edge = std::floor((radius - whole) * 255.0) / 255.0;
  return {-whole, whole, static_cast<float>(1.0 / size), static_cast<float>(edge / size)};
}

// One box pass along the rows of `plane` (w x h, values in 1/255 steps
// counted 0..255), the area beyond it transparent: a running sum, so any
// width costs the same. The sums are whole numbers, exact in floats, and
// each result is cut down to a whole step.
void boxPassAcross(std::vector<float>& plane, int w, int h, const BoxKernel& k, Workspace& ws) {
  const int pad = std::max(1 - k.lo, k.hi + 2);
  ws.scratch.assign(static_cast<std::size_t>(w + 2 * pad), 0.0f);
  float* line = ws.scratch.data() + pad;
  for (int y = 0; y < h; ++y) {
    float* row = plane.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    std::copy(row, row + w, line);
    float sum = 0;
    for (int i = k.lo; i <= k.hi; ++i) sum += line[i];
    for (int x = 0; x < w; ++x) {
      const float v = sum * k.weight + (line[x + k.lo - 1] + line[x + k.hi + 1]) * k.edge;
      row[x] = static_cast<float>(static_cast<int>(v + 1e-3f));
      sum += line[x + k.hi + 1] - line[x + k.lo];
    }
  }
}

// The same down the columns, a whole row at a time.
void boxPassDown(std::vector<float>& plane, int w, int h, const BoxKernel& k, Workspace& ws) {
  ws.scratch.resize(plane.size());
  ws.sums.assign(static_cast<std::size_t>(w), 0.0f);
  ws.zeros.assign(static_cast<std::size_t>(w), 0.0f);
  auto row = [&](int y) {
    return y < 0 || y >= h ? ws.zeros.data() : plane.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
  };
  float* sums = ws.sums.data();
  for (int j = k.lo; j <= k.hi; ++j) {
    const float* r = row(j);
    for (int x = 0; x < w; ++x) sums[x] += r[x];
  }
  for (int y = 0; y < h; ++y) {
    float* out = ws.scratch.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    const float *before = row(y + k.lo - 1), *after = row(y + k.hi + 1), *leaving = row(y + k.lo);
    for (int x = 0; x < w; ++x) {
      const float v = sums[x] * k.weight + (before[x] + after[x]) * k.edge;
      out[x] = static_cast<float>(static_cast<int>(v + 1e-3f));
      sums[x] += after[x] - leaving[x];
    }
  }
  plane.swap(ws.scratch);
}

// Box blur of one plane, `passes` times across and down; the sizes are stage
// pixels, `scale` device pixels per stage pixel. A size of one pixel or less
// leaves the plane alone at any scale.
void boxBlur(std::vector<float>& plane, int w, int h, double blur_x, double blur_y, double scale, int passes,
             Workspace& ws) {
  auto onScreen = [scale](double blur) { return blur <= 1.0 ? blur : (blur - 1.0) * scale + 1.0; };
  const BoxKernel kx = boxKernel(onScreen(blur_x)), ky = boxKernel(onScreen(blur_y));
  if (kx.identity() && ky.identity()) return;
  // Like the bytes of a bitmap.
  for (float& v : plane) v = static_cast<float>(static_cast<int>(v * 255.0f + 0.5f));
  for (int p = 0; p < std::clamp(passes, 1, 15); ++p) {
    if (!kx.identity()) boxPassAcross(plane, w, h, kx, ws);
    if (!ky.identity()) boxPassDown(plane, w, h, ky, ws);
  }
  for (float& v : plane) v *= 1.0f / 255.0f;
}

// The offset of a shadow or bevel in whole device pixels.
struct Offset {
  int dx = 0, dy = 0;
};

Offset offsetOf(double angle, double distance, double scale) {
  return {static_cast<int>(std::lround(std::cos(angle) * distance * scale)),
          static_cast<int>(std::lround(std::sin(angle) * distance * scale))};
}

// Premultiplied b, g, r, a.
struct Color4 {
  float v[4] = {0, 0, 0, 0};
};

Color4 premultiplied(const Rgba& c, float alpha) {
  const float a = alpha * c.a / 255.0f;
  return {{c.b / 255.0f * a, c.g / 255.0f * a, c.r / 255.0f * a, a}};
}

// The colour of a gradient filter at position t (0..1).
Color4 gradientColor(const std::vector<FilterGradientStop>& stops, float t) {
  if (stops.empty()) return {};
  const float r = t * 255.0f;
  std::size_t i = 0;
  while (i + 1 < stops.size() && stops[i + 1].ratio <= r) ++i;
  const FilterGradientStop& a = stops[i];
  const FilterGradientStop& b = stops[std::min(i + 1, stops.size() - 1)];
  const float span = static_cast<float>(b.ratio) - a.ratio;
  const float f = span > 0 && r > a.ratio ? std::min(1.0f, (r - a.ratio) / span) : 0.0f;
  auto mix = [f](std::uint8_t x, std::uint8_t y) { return (x + (y - x) * f) / 255.0f; };
  const float alpha = mix(a.color.a, b.color.a);
  return {{mix(a.color.b, b.color.b) * alpha, mix(a.color.g, b.color.g) * alpha, mix(a.color.r, b.color.r) * alpha,
           alpha}};
}

// How a filter's colour meets the object: under it (outer), inside it
// (inner, keeping the object's alpha) or over it (full); knockout leaves the
// object out, and a hidden object leaves only the colour.
enum class Placement { Outer, Inner, Full };

template <Placement P>
void compositeAll(Workspace& ws, bool knockout, bool show_object, const auto& color_at) {
  for (int y = 0; y < ws.h; ++y) {
    for (int x = 0; x < ws.w; ++x) {
      const std::size_t i = ws.index(x, y);
      const Color4 color = color_at(x, y);
      const float dest_a = ws.c[3][i], a = color.v[3];
      for (int k = 0; k < 4; ++k) {
        const float dest = ws.c[k][i], c = color.v[k];
        if constexpr (P == Placement::Outer) {
          ws.c[k][i] = knockout ? c * (1.0f - dest_a) : show_object ? dest + c * (1.0f - dest_a) : c;
        } else if constexpr (P == Placement::Inner) {
          ws.c[k][i] = knockout || !show_object ? c * dest_a : c * dest_a + dest * (1.0f - a);
        } else {
          ws.c[k][i] = knockout || !show_object ? c : c + dest * (1.0f - a);
        }
      }
    }
  }
}

// Lays the colour `color_at(x, y)` gives onto every pixel.
void composite(Workspace& ws, Placement placement, bool knockout, bool show_object, const auto& color_at) {
  switch (placement) {
    case Placement::Outer: return compositeAll<Placement::Outer>(ws, knockout, show_object, color_at);
    case Placement::Inner: return compositeAll<Placement::Inner>(ws, knockout, show_object, color_at);
    case Placement::Full: return compositeAll<Placement::Full>(ws, knockout, show_object, color_at);
  }
}

// The object's alpha, blurred, into `ws.blurred`.
void blurAlpha(Workspace& ws, double blur_x, double blur_y, int passes, double scale) {
  ws.blurred = ws.c[3];
  boxBlur(ws.blurred, ws.w, ws.h, blur_x, blur_y, scale, passes, ws);
}

struct ShadowSpec {
  double blur_x, blur_y, distance, angle, strength;
  bool inner, knockout, composite_source;
  int passes;
};

// Drop shadows and glows: the object's alpha blurred and moved by the
// offset, times the strength; inner ones use what lies outside the object.
// `color_of(v)` colours the clamped value v.
template <class ColorOf>
void shadow(Workspace& ws, const ShadowSpec& s, double scale, ColorOf color_of) {
  blurAlpha(ws, s.blur_x, s.blur_y, s.passes, scale);
  const Offset off = offsetOf(s.angle, s.distance, scale);
  const float strength = static_cast<float>(s.strength);
  composite(ws, s.inner ? Placement::Inner : Placement::Outer, s.knockout, s.composite_source, [&](int x, int y) {
    float v = ws.at(ws.blurred, x - off.dx, y - off.dy);
    if (s.inner) v = 1.0f - v;
    return color_of(std::clamp(v * strength, 0.0f, 1.0f));
  });
}

struct BevelSpec {
  double blur_x, blur_y, distance, angle, strength;
  bool inner, knockout, on_top;
  int passes;
};

// Bevels: the blurred alpha is looked up the offset away from the light and
// the offset towards it; where the first is higher the edge faces the light.
// `color_of(t)` colours t from -1 (shadow) to 1 (highlight).
template <class ColorOf>
void bevel(Workspace& ws, const BevelSpec& s, double scale, ColorOf color_of) {
  blurAlpha(ws, s.blur_x, s.blur_y, s.passes, scale);
  const Offset off = offsetOf(s.angle, s.distance, scale);
  const float strength = static_cast<float>(s.strength);
  const Placement placement = s.on_top ? Placement::Full : s.inner ? Placement::Inner : Placement::Outer;
  composite(ws, placement, s.knockout, true, [&](int x, int y) {
    const float lit = ws.at(ws.blurred, x + off.dx, y + off.dy);
    const float dark = ws.at(ws.blurred, x - off.dx, y - off.dy);
    return color_of(std::clamp((lit - dark) * strength, -1.0f, 1.0f));
  });
}

void colorMatrix(Workspace& ws, const ColorMatrixFilter& f) {
  const std::size_t n = ws.size();
  for (std::size_t i = 0; i < n; ++i) {
    const float a = ws.c[3][i];
    float rgba[4] = {0, 0, 0, a * 255.0f};
    if (a > 0) {
      rgba[0] = ws.c[2][i] / a * 255.0f;
      rgba[1] = ws.c[1][i] / a * 255.0f;
      rgba[2] = ws.c[0][i] / a * 255.0f;
    }
    float out[4];
    for (int row = 0; row < 4; ++row) {
      const float* m = f.matrix + row * 5;
      out[row] = std::clamp(m[0] * rgba[0] + m[1] * rgba[1] + m[2] * rgba[2] + m[3] * rgba[3] + m[4], 0.0f, 255.0f) / 255.0f;
    }
    ws.c[3][i] = out[3];
    ws.c[2][i] = out[0] * out[3];
    ws.c[1][i] = out[1] * out[3];
    ws.c[0][i] = out[2] * out[3];
  }
}

void convolution(Workspace& ws, const ConvolutionFilter& f) {
  const int mx = f.matrix_x, my = f.matrix_y;
  if (mx <= 0 || my <= 0 || f.matrix.size() < static_cast<std::size_t>(mx) * my) return;
  const float divisor = f.divisor != 0 ? f.divisor : 1.0f;
  const float bias = f.bias / 255.0f;
  const float fallback[4] = {f.default_color.b / 255.0f, f.default_color.g / 255.0f, f.default_color.r / 255.0f,
                             f.default_color.a / 255.0f};
  // Alpha goes to `blurred` first, so the colour planes still read the
  // source alpha when it is preserved.
  for (int k = 3; k >= 0; --k) {
    if (k == 3 && f.preserve_alpha) continue;
    ws.scratch = ws.c[k];
    const std::vector<float>& src = ws.scratch;
    std::vector<float>& dst = k == 3 ? ws.blurred : ws.c[k];
    dst.resize(ws.size());
    for (int y = 0; y < ws.h; ++y) {
      for (int x = 0; x < ws.w; ++x) {
        float sum = 0;
        for (int j = 0; j < my; ++j) {
          for (int i = 0; i < mx; ++i) {
            int sx = x + i - mx / 2, sy = y + j - my / 2;
            const float weight = f.matrix[static_cast<std::size_t>(j) * mx + i];
            if (!f.clamp && (sx < 0 || sy < 0 || sx >= ws.w || sy >= ws.h)) {
              sum += weight * fallback[k];
              continue;
            }
            sx = std::clamp(sx, 0, ws.w - 1);
            sy = std::clamp(sy, 0, ws.h - 1);
            sum += weight * src[ws.index(sx, sy)];
          }
        }
        dst[ws.index(x, y)] = std::clamp(sum / divisor + bias, 0.0f, 1.0f);
      }
    }
  }
  if (!f.preserve_alpha) ws.c[3].swap(ws.blurred);
  // Colours stay within the alpha they are premultiplied by.
  const std::size_t n = ws.size();
  for (std::size_t i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) ws.c[k][i] = std::min(ws.c[k][i], ws.c[3][i]);
  }
}

void colorTransform(Workspace& ws, const ColorTransform& t) {
  const float mult[4] = {static_cast<float>(t.b_mult), static_cast<float>(t.g_mult), static_cast<float>(t.r_mult),
                         static_cast<float>(t.a_mult)};
  const float add[4] = {static_cast<float>(t.b_add / 255), static_cast<float>(t.g_add / 255),
                        static_cast<float>(t.r_add / 255), static_cast<float>(t.a_add / 255)};
  const std::size_t n = ws.size();
  for (std::size_t i = 0; i < n; ++i) {
    const float a = ws.c[3][i];
    const float out_a = std::clamp(a * mult[3] + add[3], 0.0f, 1.0f);
    for (int k = 0; k < 3; ++k) {
      const float straight = a > 0 ? ws.c[k][i] / a : 0.0f;
      ws.c[k][i] = std::clamp(straight * mult[k] + add[k], 0.0f, 1.0f) * out_a;
    }
    ws.c[3][i] = out_a;
  }
}

// Filters that can colour pixels where the object left none.
bool coloursEmptyPixels(const Filter& f) {
  return std::holds_alternative<ColorMatrixFilter>(f) || std::holds_alternative<ConvolutionFilter>(f);
}

// Rough work per pixel of one filter, in multiply-adds; a convolution's
// grows with its matrix (up to 255 x 255).
double costPerPixel(const Filter& filter) {
  return std::visit(
      [](const auto& f) -> double {
        using T = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<T, ConvolutionFilter>) {
          return static_cast<double>(f.matrix_x) * f.matrix_y * (f.preserve_alpha ? 3 : 4);
        } else if constexpr (std::is_same_v<T, ColorMatrixFilter>) {
          return 20;
        } else if constexpr (std::is_same_v<T, BlurFilter>) {
          return 8.0 * std::clamp(f.passes, 1, 15);
        } else {
          return 2.0 * std::clamp(f.passes, 1, 15) + 24;
        }
      },
      filter);
}

// What one object's filters may cost on one frame; filters beyond it are
// left out, so that a crafted list (255 filters, 255 x 255 convolutions over
// a large stage) cannot stall a frame for minutes.
constexpr double kWorkBudget = 1 << 30;

void apply(Workspace& ws, const Filter& filter, double scale) {
  if (const auto* blur = std::get_if<BlurFilter>(&filter)) {
    for (auto& plane : ws.c) boxBlur(plane, ws.w, ws.h, blur->blur_x, blur->blur_y, scale, blur->passes, ws);
  } else if (const auto* drop = std::get_if<DropShadowFilter>(&filter)) {
    shadow(ws,
           {drop->blur_x, drop->blur_y, drop->distance, drop->angle, drop->strength, drop->inner, drop->knockout,
            drop->composite_source, drop->passes},
           scale, [&](float v) { return premultiplied(drop->color, v); });
  } else if (const auto* glow = std::get_if<GlowFilter>(&filter)) {
    shadow(ws,
           {glow->blur_x, glow->blur_y, 0, 0, glow->strength, glow->inner, glow->knockout, glow->composite_source,
            glow->passes},
           scale, [&](float v) { return premultiplied(glow->color, v); });
  } else if (const auto* bev = std::get_if<BevelFilter>(&filter)) {
    bevel(ws,
          {bev->blur_x, bev->blur_y, bev->distance, bev->angle, bev->strength, bev->inner, bev->knockout,
           bev->on_top, bev->passes},
          scale, [&](float t) {
            return t >= 0 ? premultiplied(bev->highlight_color, t) : premultiplied(bev->shadow_color, -t);
          });
  } else if (const auto* grad = std::get_if<GradientFilter>(&filter)) {
    if (grad->bevel) {
      // The gradient runs from the highlight (0) over the middle (0.5) to
      // the shadow (1).
      bevel(ws,
            {grad->blur_x, grad->blur_y, grad->distance, grad->angle, grad->strength, grad->inner, grad->knockout,
             grad->on_top, grad->passes},
            scale, [&](float t) { return gradientColor(grad->stops, 0.5f - t * 0.5f); });
    } else {
      shadow(ws,
             {grad->blur_x, grad->blur_y, grad->distance, grad->angle, grad->strength, grad->inner, grad->knockout,
              grad->composite_source, grad->passes},
             scale, [&](float v) { return gradientColor(grad->stops, v); });
    }
  } else if (const auto* matrix = std::get_if<ColorMatrixFilter>(&filter)) {
    colorMatrix(ws, *matrix);
  } else if (const auto* conv = std::get_if<ConvolutionFilter>(&filter)) {
    convolution(ws, *conv);
  }
}

}  // namespace

int filterReach(const std::vector<Filter>& filters, double scale) {
  double total = 0;
  auto spread = [&](double bx, double by, double distance, int passes) {
    // Two more pixels for the edges' anti-aliasing.
    if (total == 0) total = 2;
    total += (std::max(bx, by) / 2.0 + 1.0) * std::clamp(passes, 1, 15) * scale + std::abs(distance) * scale;
  };
  for (const Filter& f : filters) {
    std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, BlurFilter> || std::is_same_v<T, GlowFilter>) {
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

void applyFilters(cairo_surface_t* layer, const std::vector<Filter>& filters, double pixel_scale,
                  const ColorTransform& transform, std::optional<PixelBox> object_box) {
  cairo_surface_flush(layer);
  const int w = cairo_image_surface_get_width(layer), h = cairo_image_surface_get_height(layer);
  // Only the object and the margin its filters can reach are worked on. A
  // filter that colours empty pixels works on the whole box of the object
  // (or on the whole layer when it has none).
  const bool fills = std::any_of(filters.begin(), filters.end(), coloursEmptyPixels);
  PixelBox box{0, 0, w, h};
  if (!fills || object_box) {
    box = fills ? *object_box : contentBox(layer);
    if (box.empty()) return;
    const int margin = filterReach(filters, pixel_scale);
    box = {std::max(0, box.x0 - margin), std::max(0, box.y0 - margin), std::min(w, box.x1 + margin),
           std::min(h, box.y1 + margin)};
    if (box.empty()) return;
  }
  Workspace& ws = workspace;
  readPlanes(layer, box, ws);
  double work = 0;
  for (const Filter& filter : filters) {
    const double cost = costPerPixel(filter) * static_cast<double>(ws.size());
    if (work + cost > kWorkBudget) continue;
    work += cost;
    apply(ws, filter, pixel_scale);
  }
  if (!transform.isIdentity()) colorTransform(ws, transform);
  writePlanes(ws, box, layer);
}

}  // namespace tarnwick::swf::render
