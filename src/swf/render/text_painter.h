// Static texts (DefineText) drawn with the glyphs of their embedded fonts,
// and edit texts (DefineEditText) laid out from their initial text with an
// embedded font or a system font of the same family.
#pragma once

#include <cairo.h>

#include "swf/characters.h"
#include "swf/render/paint_context.h"

namespace tarnwick::swf::render {

void paintText(cairo_t* cr, const Text& text, const Matrix& device, const ColorTransform& transform,
               const PaintContext& context);

void paintEditText(cairo_t* cr, const EditText& text, const Matrix& device, const ColorTransform& transform,
                   const PaintContext& context);

}  // namespace tarnwick::swf::render
