// What painting one object needs to know about the frame being drawn.
#pragma once

#include "swf/render/character_cache.h"
#include "swf/render/render.h"

namespace tarnwick::swf::render {

struct PaintContext {
  CharacterCache* cache = nullptr;
  Quality quality = Quality::High;
  double stage_scale = 0.05;  // device pixels per twip of the stage
  // Masks are painted opaque, whatever their colours.
  bool mask = false;
};

}  // namespace tarnwick::swf::render
