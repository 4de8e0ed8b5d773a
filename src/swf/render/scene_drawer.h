// Walks display lists from the bottom up and draws every object: shapes,
// morph shapes, texts, bitmaps, and the timelines of sprites and buttons,
// with clip-depth masks, blend modes and filters.
#pragma once

#include <cairo.h>

#include <vector>

#include "swf/display_list.h"
#include "swf/render/layer_pool.h"
#include "swf/render/paint_context.h"

namespace tarnwick::swf::render {

struct ShownPartner;  // one end of a setMask link, as shown

class SceneDrawer {
 public:
  SceneDrawer(PaintContext context, LayerPool& layers) : context_(context), layers_(layers) {}

  // `matrix` maps the timeline's space to device pixels.
  void drawTimeline(cairo_t* cr, const Timeline& timeline, const Matrix& matrix,
                    const ColorTransform& transform);
  // A clip drawn on its own, as BitmapData.draw draws it: through the clip a
  // script set as its mask, and not at all when it masks another clip.
  void drawClip(cairo_t* cr, const Timeline& clip, const Matrix& matrix, const ColorTransform& transform);

 private:
  void drawObject(cairo_t* cr, const DisplayObject& object, const Matrix& matrix,
                  const ColorTransform& transform);
  void drawCharacter(cairo_t* cr, const DisplayObject& object, const Matrix& matrix,
                     const ColorTransform& transform);
  // A filtered object into `layer`, then its filters and `transform`; the
  // matrix it was drawn by.
  Matrix drawFiltered(Layer& layer, const DisplayObject& object, const Matrix& matrix, const ColorTransform& transform);
  // The object's character moved and cut by its scrollRect.
  void drawScrolled(cairo_t* cr, const DisplayObject& object, const Matrix& matrix,
                    const ColorTransform& transform);
  // The object's character, whatever its scrollRect.
  void drawContent(cairo_t* cr, const DisplayObject& object, const Matrix& matrix,
                   const ColorTransform& transform);
  // An object a script masked: drawn through the mask's shapes.
  void drawMasked(cairo_t* cr, const DisplayObject& object, const ShownPartner& mask, const Matrix& matrix,
                  const ColorTransform& transform);
  // The shapes of a script's mask, placed by `placed` (its space to device pixels).
  void drawMaskShapes(cairo_t* cr, const ShownPartner& mask, const Matrix& placed);

  PaintContext context_;
  LayerPool& layers_;
  int nesting_ = 0;
  int open_layers_ = 0;  // objects being drawn into layers of their own
  Matrix stage_matrix_;  // the main timeline's space to device pixels
};

}  // namespace tarnwick::swf::render
