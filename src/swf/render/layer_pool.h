// Transparent drawing surfaces of the frame's size for masks, blend modes
// and filters, kept between frames.
#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

#include "swf/render/cairo_handles.h"

namespace tarnwick::swf::render {

struct Layer {
  SurfacePtr surface;
  ContextPtr cr;
  bool in_use = false;
  bool used = false;  // since the last prepare()
};

// A rectangle of pixels; x1 and y1 are exclusive.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The pixels of an image surface that are not transparent.
PixelBox contentBox(cairo_surface_t* surface);

class LayerPool {
 public:
  // Surfaces of another size are dropped, and surfaces of their own size
  // not used since the last call.
  void prepare(int width, int height, cairo_antialias_t antialias);
  // A cleared layer of the frame's size; give it back with release().
  Layer& acquire();
  // A cleared layer of its own size.
  Layer& acquire(int width, int height);
  void release(Layer& layer) { layer.in_use = false; }

 private:
  Layer& acquireFrom(std::vector<std::unique_ptr<Layer>>& pool, int width, int height);

  int width_ = 0;
  int height_ = 0;
  cairo_antialias_t antialias_ = CAIRO_ANTIALIAS_DEFAULT;
  std::vector<std::unique_ptr<Layer>> layers_;
  std::vector<std::unique_ptr<Layer>> sized_;
};

}  // namespace tarnwick::swf::render
