#include "swf/render/layer_pool.h"

#include <algorithm>
#include <cstdint>

namespace tarnwick::swf::render {

PixelBox contentBox(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  PixelBox box{w, h, 0, 0};
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    // Rows are tested whole (a loop the compiler vectorises); only the ends
    // of a row that holds something are looked for.
    std::uint32_t any = 0;
    for (int x = 0; x < w; ++x) any |= row[x];
    if (any == 0) continue;
    int first = 0;
    while (row[first] == 0) ++first;
    int last = w - 1;
    while (row[last] == 0) --last;
    box.x0 = std::min(box.x0, first);
    box.x1 = std::max(box.x1, last + 1);
    box.y0 = std::min(box.y0, y);
    box.y1 = y + 1;
  }
  return box;
}

void LayerPool::prepare(int width, int height, cairo_antialias_t antialias) {
  if (width != width_ || height != height_) layers_.clear();
  width_ = width;
  height_ = height;
  antialias_ = antialias;
  std::erase_if(sized_, [](const std::unique_ptr<Layer>& layer) { return !layer->used && !layer->in_use; });
  for (auto& layer : sized_) layer->used = false;
}

Layer& LayerPool::acquire() { return acquireFrom(layers_, width_, height_); }

Layer& LayerPool::acquire(int width, int height) { return acquireFrom(sized_, width, height); }

Layer& LayerPool::acquireFrom(std::vector<std::unique_ptr<Layer>>& pool, int width, int height) {
  Layer* found = nullptr;
  for (auto& layer : pool) {
    if (!layer->in_use && cairo_image_surface_get_width(layer->surface.get()) == width &&
        cairo_image_surface_get_height(layer->surface.get()) == height) {
      found = layer.get();
      break;
    }
  }
  if (!found) {
    auto layer = std::make_unique<Layer>();
    layer->surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    layer->cr.reset(cairo_create(layer->surface.get()));
    found = layer.get();
    pool.push_back(std::move(layer));
  }
  cairo_t* cr = found->cr.get();
  cairo_identity_matrix(cr);
  cairo_reset_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr, antialias_);
  found->in_use = true;
  found->used = true;
  return *found;
}

}  // namespace tarnwick::swf::render
