// BitmapData.draw and applyFilter, done by the renderer: the target's
// pixels go into a cairo surface, the scene drawer or the filter code works
// on it, and the pixels come back.
#include "swf/render/bitmap_rendering.h"

#include <cstring>

#include "swf/display_list.h"
#include "swf/movie.h"
#include "swf/render/cairo_handles.h"
#include "swf/render/character_cache.h"
#include "swf/render/layer_pool.h"
#include "swf/render/raster_filters.h"
#include "swf/render/runtime_bitmap_painter.h"
#include "swf/render/scene_drawer.h"
#include "swf/runtime_bitmap.h"

namespace tarnwick::swf::render {
namespace {

SurfacePtr surfaceOf(const RuntimeBitmap& bitmap, PixelArea area) {
  SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.w, area.h));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < area.h; ++y) {
    std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride, &bitmap.pixels[static_cast<std::size_t>(area.y + y) * static_cast<std::size_t>(bitmap.width) + static_cast<std::size_t>(area.x)],
                static_cast<std::size_t>(area.w) * 4);
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

void copyBack(cairo_surface_t* s, RuntimeBitmap& bitmap, int dest_x, int dest_y) {
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      if (!bitmap.contains(dest_x + x, dest_y + y)) continue;
      bitmap.at(dest_x + x, dest_y + y) = bitmap.transparent ? row[x] : row[x] | 0xff000000u;
    }
  }
  ++bitmap.generation;
}

void draw(RuntimeBitmap& target, const Movie& movie, const Timeline* clip, const RuntimeBitmap* source,
          const Matrix& matrix, const ColorTransform& transform, std::optional<PixelArea> clip_area, bool smoothing) {
  if (target.width <= 0 || target.height <= 0) return;
  SurfacePtr surface = surfaceOf(target, {0, 0, target.width, target.height});
  if (!surface) return;
  ContextPtr cr(cairo_create(surface.get()));
  if (clip_area) {
    cairo_rectangle(cr.get(), clip_area->x, clip_area->y, clip_area->w, clip_area->h);
    cairo_clip(cr.get());
  }
  // Content is in twips; the matrix works in pixels.
  const Matrix device = matrix * Matrix{0.05, 0, 0, 0.05, 0, 0};
  CharacterCache cache;
  // The cache only borrows the movie for this one drawing.
  cache.use(std::shared_ptr<const Movie>(std::shared_ptr<const Movie>(), &movie));
  PaintContext context;
  context.cache = &cache;
  context.stage_scale = 0.05;
  if (source) {
    paintRuntimeBitmap(cr.get(), *source, device, transform, smoothing, context);
  } else if (clip) {
    LayerPool layers;
    layers.prepare(target.width, target.height, CAIRO_ANTIALIAS_DEFAULT);
    SceneDrawer(context, layers).drawClip(cr.get(), *clip, device, transform);
  }
  cr.reset();
  copyBack(surface.get(), target, 0, 0);
}

void applyFilter(RuntimeBitmap& target, const RuntimeBitmap& source, PixelArea area, int dest_x, int dest_y,
                 const Filter& filter) {
  if (area.w <= 0 || area.h <= 0) return;
  SurfacePtr surface = surfaceOf(source, area);
  if (!surface) return;
  applyFilters(surface.get(), {filter}, 1.0, ColorTransform{});
  copyBack(surface.get(), target, dest_x, dest_y);
}

}  // namespace

bool installBitmapRendering() {
  bitmapRendering().draw = draw;
  bitmapRendering().apply_filter = applyFilter;
  return true;
}
}  // namespace tarnwick::swf::render
