// The state a Renderer keeps between frames: the output surface, the layer
// pool and the character caches.
#pragma once

#include <cairo.h>

#include "swf/render/cairo_handles.h"
#include "swf/render/character_cache.h"
#include "swf/render/layer_pool.h"
#include "swf/render/render.h"

namespace tarnwick::swf::render {

class FrameRenderer {
 public:
  void render(const Player& player, Picture& target, int width, int height, const RenderOptions& options);

 private:
  void prepareSurface(int width, int height);
  void drawStage(const Player& player, int width, int height, const RenderOptions& options);

  SurfacePtr surface_;
  ContextPtr cr_;
  LayerPool layers_;
  CharacterCache cache_;
};

// The surface's pixels into `target` (resized to the surface's size).
void copyToPicture(cairo_surface_t* surface, PixelFormat format, Picture& target);

}  // namespace tarnwick::swf::render
