/*
 * Copies a script bitmap into a Cairo image surface, coloured by a transform or cut down to its
 * alpha for a mask, and paints that surface as a filled rectangle. The painter builds a new
 * surface on each call and draws nothing when the size, the matrix or the surface is unusable.
 */
#include "swf/render/runtime_bitmap_painter.h"

#include <cstring>

#include "swf/render/bitmap_rendering.h"
#include "swf/render/cairo_handles.h"
#include "swf/render/fill_paint.h"

namespace tarnwick::swf::render {
namespace {

// Every program that draws scenes can also draw into script bitmaps.
[[maybe_unused]] const bool kBitmapRenderingInstalled = installBitmapRendering();

bool identity(const ColorTransform& t) {
  return t.r_mult == 1 && t.g_mult == 1 && t.b_mult == 1 && t.a_mult == 1 && t.r_add == 0 && t.g_add == 0 &&
         t.b_add == 0 && t.a_add == 0;
}

}  // namespace

SurfacePtr runtimeBitmapSurface(const RuntimeBitmap& bitmap, const ColorTransform& transform, bool mask) {
  // The pixel count must match the size exactly, as the row copies below index `pixels` by width
  // and height.
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) {
    return nullptr;
  }
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // The plain copy relies on the stored pixels being premultiplied ARGB32 already, which is what
  // Cairo expects.
  const bool plain = identity(transform) && !mask;
  for (int y = 0; y < bitmap.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    if (plain) {
      std::memcpy(row, &bitmap.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width)],
                  static_cast<std::size_t>(bitmap.width) * 4);
      continue;
    }
    for (int x = 0; x < bitmap.width; ++x) {
      const std::uint32_t argb = bitmap.get(x, y);
      // A transparent pixel stays transparent whatever the offsets add.
      if (argb >> 24 == 0) {
        row[x] = 0;
        continue;
      }
      Rgba c{static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
             static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
      // The transform works on straight colours, so premultiplying has to come after it.
      c = transform.apply(c);
      if (mask) c = {0, 0, 0, c.a};
      row[x] = RuntimeBitmap::premultiply(static_cast<std::uint32_t>(c.a) << 24 | static_cast<std::uint32_t>(c.r) << 16 |
                                          static_cast<std::uint32_t>(c.g) << 8 | c.b);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

void paintRuntimeBitmap(cairo_t* cr, const RuntimeBitmap& bitmap, const Matrix& device,
                        const ColorTransform& transform, bool smoothing, const PaintContext& context) {
  if (bitmap.width <= 0 || bitmap.height <= 0) return;
  const double det = device.a * device.d - device.b * device.c;
  // A matrix that flattens the bitmap has no inverse, and setting it would put the Cairo context
  // into an error state. The negated test also turns away a NaN determinant.
  if (!(det > 1e-12 || det < -1e-12)) return;
  SurfacePtr surface = runtimeBitmapSurface(bitmap, transform, context.mask);
  if (!surface) return;
  // Unsmoothed bitmaps sit on whole pixels, as the player puts them.
  const cairo_matrix_t m = toCairo(smoothing ? device : pixelAligned(device));
  cairo_save(cr);
  cairo_set_matrix(cr, &m);
  // One bitmap pixel is 20 units of `device`, so a 10 pixel wide bitmap spans 200 of them.
  cairo_scale(cr, 20, 20);
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, bitmap.width, bitmap.height);
  cairo_set_source_surface(cr, surface.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  // Smoothing at the border then blends with the nearest edge pixel instead of with transparency.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  if (!smoothing) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace tarnwick::swf::render
