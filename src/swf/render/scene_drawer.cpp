#include "swf/render/scene_drawer.h"

#include <cmath>
#include <optional>
#include <variant>

#include "swf/render/bitmap_painter.h"
#include "swf/render/blend.h"
#include "swf/render/fill_paint.h"
#include "swf/render/object_bounds.h"
#include "swf/render/raster_filters.h"
#include "swf/render/runtime_bitmap_painter.h"
#include "swf/render/shape_painter.h"
#include "swf/render/text_painter.h"
#include "swf/render/video_painter.h"

namespace tarnwick::swf::render {

// One end of a setMask link as it is shown: its entry on its parent's list
// (null for the main timeline) and its matrix to the main timeline's space.
struct ShownPartner {
  const Timeline* clip;
  const DisplayObject* object;
  const MaskLinks* links;
  Matrix placed;
};

namespace {

// Sprites nested deeper than this are not drawn (a movie can nest them
// without end through its own timelines).
constexpr int kMaxNesting = 64;

struct ActiveMask {
  int clip_depth;
  Layer* mask;
  Layer* content;
  cairo_t* outer;
};

void applyMask(LayerPool& layers, const ActiveMask& m) {
  cairo_save(m.outer);
  cairo_identity_matrix(m.outer);
  cairo_set_source_surface(m.outer, m.content->surface.get(), 0, 0);
  cairo_mask_surface(m.outer, m.mask->surface.get(), 0, 0);
  cairo_restore(m.outer);
  layers.release(*m.mask);
  layers.release(*m.content);
}

// A cached bitmap with a background colour is opaque over its whole box.
void paintBackground(Layer& layer, const Rgba& color) {
  const PixelBox box = contentBox(layer.surface.get());
  if (box.empty()) return;
  cairo_t* cr = layer.cr.get();
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
  cairo_set_source_rgb(cr, color.r / 255.0, color.g / 255.0, color.b / 255.0);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A clip's space to the main timeline's, or nothing when it is off the lists.
std::optional<Matrix> rootMatrixOf(const Timeline& timeline) {
  Matrix m;
  const Timeline* t = &timeline;
  for (int n = 0; n < kMaxNesting; ++n) {
    const auto parent = t->parent();
    if (!parent) return m;
    const auto it = parent->displayList().find(t->depth());
    if (it == parent->displayList().end() || it->second.timeline.get() != t) return std::nullopt;
    m = it->second.matrix * m;
    t = parent.get();
  }
  return std::nullopt;
}

// The move of a clip's content by its own scrollRect.
Matrix scrollOf(const Timeline& timeline) {
  const auto parent = timeline.parent();
  if (!parent) return {};
  const auto it = parent->displayList().find(timeline.depth());
  if (it == parent->displayList().end() || !it->second.scroll_rect) return {};
  return Matrix{1, 0, 0, 1, -it->second.scroll_rect->x * 20.0, -it->second.scroll_rect->y * 20.0};
}

const MaskLinks* linksOf(const DisplayObject& object) {
  if (object.timeline) return &object.timeline->mask_links;
  if (object.text) return &object.text->mask_links;
  return nullptr;
}

std::optional<ShownPartner> shown(const MaskPartner& partner) {
  const auto clip = partner.clip.lock();
  const auto field = partner.field.lock();
  const auto parent = clip ? clip->parent() : partner.field_parent.lock();
  if (clip && clip->removed()) return std::nullopt;
  if (clip && !parent) return ShownPartner{clip.get(), nullptr, &clip->mask_links, Matrix{}};
  if (!parent || (!clip && !field)) return std::nullopt;
  const auto root = rootMatrixOf(*parent);
  if (!root) return std::nullopt;
  for (const auto& [depth, object] : parent->displayList()) {
    if (clip ? object.timeline == clip : object.text == field) {
      return ShownPartner{clip.get(), &object, clip ? &clip->mask_links : &field->mask_links, *root * object.matrix};
    }
  }
  return std::nullopt;
}

// The mask a script set on the clip or field with `links`, while both are shown.
std::optional<ShownPartner> scriptMaskOf(const MaskLinks* links, const Timeline* clip, const TextFieldState* text) {
  if (!links) return std::nullopt;
  auto mask = shown(links->mask);
  if (!mask || !mask->links->masking.is(clip, text)) return std::nullopt;
  return mask;
}

std::optional<ShownPartner> scriptMaskOf(const DisplayObject& object) {
  return scriptMaskOf(linksOf(object), object.timeline.get(), object.text.get());
}

// An object that masks another is drawn only as that object's mask.
bool masksAnother(const MaskLinks* links, const Timeline* clip, const TextFieldState* text) {
  if (!links) return false;
  const auto masked = shown(links->masking);
  return masked && masked->links->mask.is(clip, text);
}

bool masksAnother(const DisplayObject& object) {
  return masksAnother(linksOf(object), object.timeline.get(), object.text.get());
}

}  // namespace

void SceneDrawer::drawMasked(cairo_t* cr, const DisplayObject& object, const ShownPartner& mask, const Matrix& matrix,
                             const ColorTransform& transform) {
  Layer& shapes = layers_.acquire();
  drawMaskShapes(shapes.cr.get(), mask, stage_matrix_ * mask.placed);
  Layer& content = layers_.acquire();
  drawObject(content.cr.get(), object, matrix, transform);
  applyMask(layers_, {0, &shapes, &content, cr});
}

void SceneDrawer::drawMaskShapes(cairo_t* cr, const ShownPartner& mask, const Matrix& placed) {
  const bool was_mask = context_.mask;
  context_.mask = true;
  if (mask.object && !mask.clip) {
    drawObject(cr, *mask.object, placed, ColorTransform{});
  } else {
    drawTimeline(cr, *mask.clip, placed * scrollOf(*mask.clip), ColorTransform{});
  }
  context_.mask = was_mask;
}

void SceneDrawer::drawClip(cairo_t* cr, const Timeline& clip, const Matrix& matrix, const ColorTransform& transform) {
  if (masksAnother(&clip.mask_links, &clip, nullptr)) return;
  const auto mask = scriptMaskOf(&clip.mask_links, &clip, nullptr);
  const auto clip_placed = rootMatrixOf(clip);
  cairo_matrix_t to_clip = clip_placed ? toCairo(*clip_placed) : cairo_matrix_t{};
  if (!mask || !clip_placed || cairo_matrix_invert(&to_clip) != CAIRO_STATUS_SUCCESS) {
    drawTimeline(cr, clip, matrix, transform);
    return;
  }
  // The mask keeps its place relative to the clip.
  const Matrix clip_from_root{to_clip.xx, to_clip.yx, to_clip.xy, to_clip.yy, to_clip.x0, to_clip.y0};
  Layer& shapes = layers_.acquire();
  drawMaskShapes(shapes.cr.get(), *mask, matrix * clip_from_root * mask->placed);
  Layer& content = layers_.acquire();
  drawTimeline(content.cr.get(), clip, matrix, transform);
  applyMask(layers_, {0, &shapes, &content, cr});
}

void SceneDrawer::drawTimeline(cairo_t* cr, const Timeline& timeline, const Matrix& matrix,
                               const ColorTransform& transform) {
  if (nesting_ >= kMaxNesting) return;
  if (nesting_ == 0) stage_matrix_ = matrix;
  ++nesting_;
  // Masks open at this level, innermost last; a fixed array keeps drawing
  // free of allocations.
  constexpr int kMaxOpenMasks = 32;
  ActiveMask masks[kMaxOpenMasks];
  int open = 0;
  cairo_t* target = cr;
  // A script's drawing lies below the clip's children. It changes while the
  // movie plays, so its geometry is not cached.
  if (const Shape* drawing = timeline.drawing.get()) {
    CachedShape cached(buildGeometry(drawing->styles, drawing->records, drawing->uses_fill_winding_rule));
    paintShape(cr, cached, matrix, Matrix{}, transform, context_);
  }
  if (const RuntimeBitmap* bitmap = timeline.bitmap.get()) {
    paintRuntimeBitmap(cr, *bitmap, matrix, transform, timeline.bitmap_smoothing, context_);
  }
  for (const auto& [depth, object] : timeline.displayList()) {
    while (open > 0 && depth > masks[open - 1].clip_depth) {
      --open;
      target = masks[open].outer;
      applyMask(layers_, masks[open]);
    }
    // Inside a mask, masks of its own count as more mask.
    if (object.clip_depth > 0 && !context_.mask) {
      if (open == kMaxOpenMasks) continue;
      Layer& mask = layers_.acquire();
      const bool was_mask = context_.mask;
      context_.mask = true;
      drawObject(mask.cr.get(), object, matrix * object.matrix, transform);
      context_.mask = was_mask;
      Layer& content = layers_.acquire();
      masks[open++] = {object.clip_depth, &mask, &content, target};
      target = content.cr.get();
      continue;
    }
    if (!object.visible && object.clip_depth == 0) continue;
    if (!context_.mask && masksAnother(object)) continue;
    if (const auto mask = context_.mask ? std::nullopt : scriptMaskOf(object)) {
      drawMasked(target, object, *mask, matrix * object.matrix, transform * object.color_transform);
      continue;
    }
    drawObject(target, object, matrix * object.matrix, transform * object.color_transform);
  }
  while (open > 0) {
    --open;
    applyMask(layers_, masks[open]);
  }
  --nesting_;
}

void SceneDrawer::drawObject(cairo_t* cr, const DisplayObject& object, const Matrix& matrix,
                             const ColorTransform& transform) {
  const bool blended = object.blend_mode != BlendMode::Normal;
  const bool backed = object.cache_as_bitmap && object.background_color.has_value();
  if (context_.mask) {
    drawCharacter(cr, object, matrix, transform);
    return;
  }
  // A cached bitmap lands on whole device pixels: unfiltered, its origin
  // moves to the nearest pixel.
  Matrix placed = matrix;
  if (object.cache_as_bitmap && object.filters.empty()) {
    placed.tx = std::round(placed.tx);
    placed.ty = std::round(placed.ty);
  }
  if (!blended && !backed && object.filters.empty()) {
    drawCharacter(cr, object, placed, transform);
    return;
  }
  // Alpha and erase change the transparency of what lies below, which only a
  // layer of an ancestor has; over the opaque stage they show nothing.
  const bool cuts = object.blend_mode == BlendMode::Alpha || object.blend_mode == BlendMode::Erase;
  if (cuts && open_layers_ == 0) return;
  Layer& layer = layers_.acquire();
  // A blended object is one picture: its alpha applies to the picture as a
  // whole, not to each of its parts. A filtered one is drawn plain and takes
  // its colour transform after the filters.
  ColorTransform parts = transform;
  if (blended) {
    parts.a_mult = 1.0;
    parts.a_add = 0.0;
  }
  ++open_layers_;
  if (!object.filters.empty()) {
    placed = drawFiltered(layer, object, matrix, parts);
  } else {
    drawCharacter(layer.cr.get(), object, placed, parts);
  }
  --open_layers_;
  if (backed) paintBackground(layer, *object.background_color);
  if (blended) applyGroupAlpha(layer.surface.get(), transform.a_mult, transform.a_add);
  if (object.blend_mode == BlendMode::Alpha) {
    cairo_surface_t* below = cairo_get_target(cr);
    compositeAlphaLayer(cr, layer.surface.get(),
                        objectPixels(object, placed, cairo_image_surface_get_width(below),
                                     cairo_image_surface_get_height(below)));
  } else {
    compositeLayer(cr, layer.surface.get(), object.blend_mode);
  }
  layers_.release(layer);
}

Matrix SceneDrawer::drawFiltered(Layer& layer, const DisplayObject& object, const Matrix& matrix,
                                 const ColorTransform& transform) {
  const double scale = context_.stage_scale * 20.0;
  const auto bounds = deviceBounds(object, matrix);
  if (!bounds) {
    drawCharacter(layer.cr.get(), object, matrix, ColorTransform{});
    applyFilters(layer.surface.get(), object.filters, scale, transform);
    return matrix;
  }
  // The object is drawn into a bitmap that starts at the top left corner of
  // its bounds, which then moves to the nearest pixel; the bitmap starts at
  // the pixel of that corner and is a pixel larger than the bounds, rounded up.
  Matrix placed = matrix;
  placed.tx += std::floor(bounds->x0 + 0.5) - bounds->x0;
  placed.ty += std::floor(bounds->y0 + 0.5) - bounds->y0;
  const int x0 = static_cast<int>(std::floor(bounds->x0)), y0 = static_cast<int>(std::floor(bounds->y0));
  const PixelBox covered{x0, y0, x0 + static_cast<int>(std::ceil(bounds->x1 - bounds->x0)) + 1,
                         y0 + static_cast<int>(std::ceil(bounds->y1 - bounds->y0)) + 1};
  // The whole object feeds its filters, on the frame or not. What lies
  // within their reach of the frame can colour it: when that goes beyond the
  // frame, it is drawn and filtered in a layer of its own (at most twice
  // the frame's pixels), then laid on the frame's layer.
  cairo_surface_t* frame = layer.surface.get();
  const int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
  const int reach = filterReach(object.filters, scale);
  const PixelBox area{std::max(covered.x0, -reach) - reach, std::max(covered.y0, -reach) - reach,
                      std::min(covered.x1, w + reach) + reach, std::min(covered.y1, h + reach) + reach};
  const bool inside = area.x0 >= 0 && area.y0 >= 0 && area.x1 <= w && area.y1 <= h;
  const double pixels = (static_cast<double>(area.x1) - area.x0) * (static_cast<double>(area.y1) - area.y0);
  if (inside || area.empty() || pixels > 2.0 * w * h) {
    drawCharacter(layer.cr.get(), object, placed, ColorTransform{});
    applyFilters(frame, object.filters, scale, transform, covered);
    return placed;
  }
  Layer& own = layers_.acquire(area.x1 - area.x0, area.y1 - area.y0);
  const Matrix shift{1, 0, 0, 1, -static_cast<double>(area.x0), -static_cast<double>(area.y0)};
  const Matrix stage = stage_matrix_;
  stage_matrix_ = shift * stage_matrix_;
  drawCharacter(own.cr.get(), object, shift * placed, ColorTransform{});
  stage_matrix_ = stage;
  applyFilters(own.surface.get(), object.filters, scale, transform,
               PixelBox{covered.x0 - area.x0, covered.y0 - area.y0, covered.x1 - area.x0, covered.y1 - area.y0});
  cairo_set_source_surface(layer.cr.get(), own.surface.get(), area.x0, area.y0);
  cairo_paint(layer.cr.get());
  layers_.release(own);
  return placed;
}

void SceneDrawer::drawScrolled(cairo_t* cr, const DisplayObject& object, const Matrix& matrix,
                               const ColorTransform& transform) {
  const auto& r = *object.scroll_rect;
  const double w = r.width * 20.0, h = r.height * 20.0;
  if (!(w > 0 && h > 0)) return;
  cairo_save(cr);
  // Inside a mask the content moves but is not cut; elsewhere the rectangle
  // cuts along whole device pixels.
  if (!context_.mask) {
    cairo_identity_matrix(cr);
    const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (const auto& [x, y] : corners) {
      cairo_line_to(cr, std::round(matrix.a * x + matrix.c * y + matrix.tx),
                    std::round(matrix.b * x + matrix.d * y + matrix.ty));
    }
    cairo_close_path(cr);
    cairo_clip(cr);
  }
  drawContent(cr, object, matrix * Matrix{1, 0, 0, 1, -r.x * 20.0, -r.y * 20.0}, transform);
  cairo_restore(cr);
}

void SceneDrawer::drawCharacter(cairo_t* cr, const DisplayObject& object, const Matrix& matrix,
                                const ColorTransform& transform) {
  if (object.scroll_rect) {
    drawScrolled(cr, object, matrix, transform);
  } else {
    drawContent(cr, object, matrix, transform);
  }
}

void SceneDrawer::drawContent(cairo_t* cr, const DisplayObject& object, const Matrix& matrix,
                              const ColorTransform& transform) {
  CharacterCache& cache = *context_.cache;
  const Character& character = *object.character;
  if (const auto* shape = std::get_if<Shape>(&character)) {
    paintShape(cr, cache.shape(*shape), matrix, object.matrix, transform, context_);
  } else if (const auto* morph = std::get_if<MorphShape>(&character)) {
    paintShape(cr, cache.morph(*morph, object.ratio), matrix, object.matrix, transform, context_);
  } else if (const auto* text = std::get_if<Text>(&character)) {
    paintText(cr, *text, matrix, transform, context_);
  } else if (const auto* edit = std::get_if<EditText>(&character)) {
    paintEditText(cr, *edit, matrix, transform, context_, object.text.get());
  } else if (const auto* bitmap = std::get_if<Bitmap>(&character)) {
    paintBitmap(cr, *bitmap, matrix, transform, context_);
  } else if (const auto* video = std::get_if<VideoStream>(&character)) {
    paintVideo(cr, *video, object.ratio, matrix, transform, context_);
  } else if (const Timeline* children = object.children()) {
    drawTimeline(cr, *children, matrix, transform);
  }
}

}  // namespace tarnwick::swf::render
