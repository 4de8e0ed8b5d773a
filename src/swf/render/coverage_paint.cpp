#include "swf/render/coverage_paint.h"

#include <algorithm>

#include "swf/render/cairo_handles.h"

namespace tarnwick::swf::render {
namespace {

// A solid colour as Cairo holds it: each premultiplied channel rounded to
// 16 bits, of which the pixel takes the high byte.
std::uint32_t solidPixel(double r, double g, double b, double a) {
  const auto byte = [](double v) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(v * 65535.0 + 0.5)) >> 8;
  };
  return byte(a) << 24 | byte(r * a) << 16 | byte(g * a) << 8 | byte(b * a);
}

// Each byte of `x` times `a` / 255, rounded as pixman rounds.
std::uint32_t scaled(std::uint32_t x, std::uint32_t a) {
  std::uint32_t rb = (x & 0xFF00FF) * a + 0x800080;
  rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  std::uint32_t ag = ((x >> 8) & 0xFF00FF) * a + 0x800080;
  ag = (ag + ((ag >> 8) & 0xFF00FF)) & 0xFF00FF00;
  return rb | ag;
}

// The bytes of `x` and `y` added, each at most 255.
std::uint32_t addSaturated(std::uint32_t x, std::uint32_t y) {
  std::uint32_t rb = (x & 0xFF00FF) + (y & 0xFF00FF);
  rb = (rb | (0x1000100 - ((rb >> 8) & 0xFF00FF))) & 0xFF00FF;
  std::uint32_t ag = ((x >> 8) & 0xFF00FF) + ((y >> 8) & 0xFF00FF);
  ag = (ag | (0x1000100 - ((ag >> 8) & 0xFF00FF))) & 0xFF00FF;
  return rb | ag << 8;
}

// Premultiplied `src` over `dst`.
std::uint32_t over(std::uint32_t src, std::uint32_t dst) { return addSaturated(src, scaled(dst, 255 - (src >> 24))); }

// A solid colour and the pixels it may be written into directly.
struct DirectPaint {
  std::uint32_t colour;
  cairo_surface_t* target;
  unsigned char* data;
  int stride;
  std::vector<CoveredBox>* clip;  // the clip's boxes of whole pixels

  std::uint32_t* row(int y) const {
    return reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
  }
};

// The clip of `cr` in device pixels as boxes, when it is made of whole
// pixels (Cairo then composites inside them unchanged).
bool clipBoxes(cairo_t* cr, std::vector<CoveredBox>& boxes) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  cairo_restore(cr);
  boxes.clear();
  bool whole = list->status == CAIRO_STATUS_SUCCESS;
  for (int i = 0; whole && i < list->num_rectangles; ++i) {
    const cairo_rectangle_t& r = list->rectangles[i];
    const CoveredBox b{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
                       static_cast<int>(r.y + r.height)};
    whole = b.x0 == r.x && b.y0 == r.y && b.x1 == r.x + r.width && b.y1 == r.y + r.height;
    boxes.push_back(b);
  }
  cairo_rectangle_list_destroy(list);
  return whole;
}

// Whether the source of `cr` can be written straight into its target.
bool directPaint(cairo_t* cr, DirectPaint& out) {
  cairo_pattern_t* source = cairo_get_source(cr);
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || cairo_pattern_get_type(source) != CAIRO_PATTERN_TYPE_SOLID ||
      cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
    return false;
  }
  double ox = 0, oy = 0, sx = 1, sy = 1;
  cairo_surface_get_device_offset(target, &ox, &oy);
  cairo_surface_get_device_scale(target, &sx, &sy);
  if (ox != 0 || oy != 0 || sx != 1 || sy != 1) return false;
  static thread_local std::vector<CoveredBox> clip;
  if (!clipBoxes(cr, clip)) return false;
  double r = 0, g = 0, b = 0, a = 0;
  cairo_pattern_get_rgba(source, &r, &g, &b, &a);
  cairo_surface_flush(target);
  out = {solidPixel(r, g, b, a), target, cairo_image_surface_get_data(target), cairo_image_surface_get_stride(target),
         &clip};
  return out.data != nullptr;
}

// Calls `paint(x0, x1, y)` for every row piece of `box` inside the clip.
template <typename Paint>
void forClipped(const DirectPaint& d, const CoveredBox& box, Paint&& paint) {
  for (const CoveredBox& c : *d.clip) {
    const int x0 = std::max(box.x0, c.x0), x1 = std::min(box.x1, c.x1);
    const int y0 = std::max(box.y0, c.y0), y1 = std::min(box.y1, c.y1);
    if (x0 >= x1) continue;
    for (int y = y0; y < y1; ++y) paint(x0, x1, y);
  }
}

}  // namespace

void paintBoxes(cairo_t* cr, const Coverage& coverage) {
  if (DirectPaint d{}; directPaint(cr, d)) {
    const bool opaque = d.colour >> 24 == 255;
    for (const CoveredBox& box : coverage.boxes) {
      forClipped(d, box, [&d, opaque](int x0, int x1, int y) {
        std::uint32_t* row = d.row(y);
        if (opaque) {
          std::fill(row + x0, row + x1, d.colour);
        } else {
          for (int x = x0; x < x1; ++x) row[x] = over(d.colour, row[x]);
        }
      });
    }
    cairo_surface_mark_dirty(d.target);
    return;
  }
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  for (const CoveredBox& b : coverage.boxes) cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
  cairo_fill(cr);
  cairo_restore(cr);
}

void paintThroughAlpha(cairo_t* cr, const CoveredBox& box, const std::vector<std::uint8_t>& alpha) {
  const int w = box.x1 - box.x0, h = box.y1 - box.y0;
  if (DirectPaint d{}; directPaint(cr, d)) {
    forClipped(d, box, [&](int x0, int x1, int y) {
      std::uint32_t* row = d.row(y);
      const std::uint8_t* row_alpha = alpha.data() + static_cast<std::size_t>(y - box.y0) * w;
      for (int x = x0; x < x1; ++x) {
        const std::uint32_t m = row_alpha[x - box.x0];
        if (m == 255 && d.colour >> 24 == 255) {
          row[x] = d.colour;
        } else if (m != 0) {
          row[x] = over(m == 255 ? d.colour : scaled(d.colour, m), row[x]);
        }
      }
    });
    cairo_surface_mark_dirty(d.target);
    return;
  }
  // The alphas become a mask; its memory is kept between shapes.
  static thread_local std::vector<unsigned char> pixels;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
  pixels.resize(std::max(pixels.size(), static_cast<std::size_t>(stride) * h));
  for (int y = 0; y < h; ++y) {
    std::copy_n(alpha.data() + static_cast<std::size_t>(y) * w, w, pixels.data() + static_cast<std::size_t>(y) * stride);
  }
  const SurfacePtr mask(cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_A8, w, h, stride));
  if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_mask_surface(cr, mask.get(), box.x0, box.y0);
  cairo_restore(cr);
}

}  // namespace tarnwick::swf::render
