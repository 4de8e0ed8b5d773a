#include "swf/render/layer_pool.h"

namespace tarnwick::swf::render {

void LayerPool::prepare(int width, int height, cairo_antialias_t antialias) {
  if (width != width_ || height != height_) layers_.clear();
  width_ = width;
  height_ = height;
  antialias_ = antialias;
}

Layer& LayerPool::acquire() {
  Layer* found = nullptr;
  for (auto& layer : layers_) {
    if (!layer->in_use) {
      found = layer.get();
      break;
    }
  }
  if (!found) {
    auto layer = std::make_unique<Layer>();
    layer->surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_));
    layer->cr.reset(cairo_create(layer->surface.get()));
    found = layer.get();
    layers_.push_back(std::move(layer));
  }
  cairo_t* cr = found->cr.get();
  cairo_identity_matrix(cr);
  cairo_reset_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr, antialias_);
  found->in_use = true;
  return *found;
}

}  // namespace tarnwick::swf::render
