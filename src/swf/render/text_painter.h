// Static texts (DefineText) drawn with the glyphs of their embedded fonts,
// and edit texts (DefineEditText) laid out from their runtime text (or the
// tag's initial text) with an embedded font or a system font of the same
// family.
#pragma once

#include <cairo.h>

#include "swf/characters.h"
#include "swf/render/paint_context.h"
#include "swf/text_field_state.h"

namespace tarnwick::swf::render {

void paintText(cairo_t* cr, const Text& text, const Matrix& device, const ColorTransform& transform,
               const PaintContext& context);

// `state`, when given, is the field as scripts left it; it replaces the tag.
void paintEditText(cairo_t* cr, const EditText& text, const Matrix& device, const ColorTransform& transform,
                   const PaintContext& context, const TextFieldState* state = nullptr);

}  // namespace tarnwick::swf::render
