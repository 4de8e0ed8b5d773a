#include "swf/render/text_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "swf/render/fill_paint.h"
#include "swf/render/shape_painter.h"
#include "swf/render/text_layout.h"

namespace tarnwick::swf::render {
namespace {

constexpr double kGutter = 40.0;  // twips between a text field's border and its text

Matrix translateScale(double x, double y, double scale) { return {scale, 0, 0, scale, x, y}; }

const Font* fontOf(const PaintContext& context, std::uint16_t id) {
  const Movie* movie = context.cache->movie();
  return movie ? movie->find<Font>(id) : nullptr;
}

std::ptrdiff_t glyphIndex(const Font& font, char32_t c) {
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    if (font.glyphs[i].code == c) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

std::string encodeUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The system family that stands in for a device font: the Liberation
// fonts share the metrics of the fonts Flash uses for its generic names
// (fontconfig falls back to any sans, serif or monospace font).
const char* systemFamily(const std::string& name) {
  if (name == "_serif" || name.find("Times") != std::string::npos || name.find("Georgia") != std::string::npos) {
    return "Liberation Serif";
  }
  if (name == "_typewriter" || name.find("Courier") != std::string::npos || name.find("Mono") != std::string::npos) {
    return "Liberation Mono";
  }
  return "Liberation Sans";
}

void setFontOptions(cairo_t* cr, Quality quality) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, quality == Quality::Low ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

struct LineMetrics {
  double ascent = 0;
  double descent = 0;
  double leading = 0;
};

// Places lines inside the field by its alignment, margins and gutter.
double lineStart(const EditText& text, double line_width) {
  const double left = text.bounds.xmin + kGutter + text.left_margin;
  const double right = text.bounds.xmax - kGutter - text.right_margin;
  switch (text.align) {
    case TextAlign::Right: return right - line_width;
    case TextAlign::Center: return (left + right - line_width) / 2.0;
    default: return left;
  }
}

// The border is a one-pixel line through the pixels at the field's edges,
// the background white inside it.
void paintBorder(cairo_t* cr, const EditText& text, const Matrix& device, const ColorTransform& transform,
                 const PaintContext& context) {
  auto corner = [&](double x, double y, double& dx, double& dy) {
    dx = std::floor(device.a * x + device.c * y + device.tx) + 0.5;
    dy = std::floor(device.b * x + device.d * y + device.ty) + 0.5;
  };
  double x[4], y[4];
  corner(text.bounds.xmin, text.bounds.ymin, x[0], y[0]);
  corner(text.bounds.xmax, text.bounds.ymin, x[1], y[1]);
  corner(text.bounds.xmax, text.bounds.ymax, x[2], y[2]);
  corner(text.bounds.xmin, text.bounds.ymax, x[3], y[3]);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, x[0], y[0]);
  for (int i = 1; i < 4; ++i) cairo_line_to(cr, x[i], y[i]);
  cairo_close_path(cr);
  const Rgba white = context.mask ? Rgba{0, 0, 0, 255} : transform.apply({255, 255, 255, 255});
  const Rgba black = context.mask ? Rgba{0, 0, 0, 255} : transform.apply({0, 0, 0, 255});
  cairo_set_source_rgba(cr, white.r / 255.0, white.g / 255.0, white.b / 255.0, white.a / 255.0);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_source_rgba(cr, black.r / 255.0, black.g / 255.0, black.b / 255.0, black.a / 255.0);
  cairo_stroke(cr);
}

void paintEmbedded(cairo_t* cr, const EditText& text, const Font& font, const std::u32string& content,
                   const Matrix& device, const Rgba& color, const ColorTransform& transform,
                   const PaintContext& context) {
  const double scale = static_cast<double>(text.height) / std::max(1, font.em_square);
  auto advance = [&](char32_t c) {
    const std::ptrdiff_t i = glyphIndex(font, c);
    if (i < 0) return 0.0;
    return font.has_layout ? font.glyphs[static_cast<std::size_t>(i)].advance * scale : text.height * 0.5;
  };
  const LineMetrics metrics{font.has_layout ? font.ascent * scale : text.height * 0.8,
                            font.has_layout ? font.descent * scale : text.height * 0.2,
                            static_cast<double>(text.leading)};
  const double wrap = text.word_wrap ? text.bounds.width() - 2 * kGutter - text.left_margin - text.right_margin : 0;
  double baseline = text.bounds.ymin + kGutter + metrics.ascent;
  for (const std::u32string& line : breakLines(content, wrap, advance)) {
    double width = 0;
    for (char32_t c : line) width += advance(c);
    double x = lineStart(text, width);
    for (char32_t c : line) {
      const std::ptrdiff_t i = glyphIndex(font, c);
      if (i >= 0) {
        if (CachedShape* glyph = context.cache->glyph(font, static_cast<std::uint32_t>(i))) {
          paintSolidShape(cr, *glyph, device * translateScale(x, baseline, scale), color, transform, context);
        }
      }
      x += advance(c);
    }
    baseline += metrics.ascent + metrics.descent + metrics.leading;
  }
}

void paintDevice(cairo_t* cr, const EditText& text, const Font* font, const std::u32string& content,
                 const Matrix& device, const Rgba& color, const ColorTransform& transform,
                 const PaintContext& context) {
  const cairo_matrix_t m = toCairo(device);
  cairo_set_matrix(cr, &m);
  cairo_select_font_face(cr, systemFamily(font ? font->name : std::string()),
                         font && font->italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font && font->bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, text.height);
  setFontOptions(cr, context.quality);
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);
  auto advance = [&](char32_t c) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, encodeUtf8(std::u32string(1, c)).c_str(), &e);
    return e.x_advance;
  };
  const double wrap = text.word_wrap ? text.bounds.width() - 2 * kGutter - text.left_margin - text.right_margin : 0;
  const Rgba c = context.mask ? Rgba{0, 0, 0, 255} : transform.apply(color);
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
  double baseline = text.bounds.ymin + kGutter + extents.ascent;
  for (const std::u32string& line : breakLines(content, wrap, advance)) {
    const std::string utf8 = encodeUtf8(line);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    cairo_move_to(cr, lineStart(text, e.x_advance), baseline);
    cairo_show_text(cr, utf8.c_str());
    baseline += extents.ascent + extents.descent + text.leading;
  }
  cairo_new_path(cr);
}

}  // namespace

void paintText(cairo_t* cr, const Text& text, const Matrix& device, const ColorTransform& transform,
               const PaintContext& context) {
  const Matrix base = device * text.matrix;
  for (const TextRecord& record : text.records) {
    const Font* font = fontOf(context, record.font_id);
    if (!font) continue;
    const double scale = static_cast<double>(record.height) / std::max(1, font->em_square);
    double x = record.x;
    for (const GlyphEntry& entry : record.glyphs) {
      if (CachedShape* glyph = context.cache->glyph(*font, entry.index)) {
        paintSolidShape(cr, *glyph, base * translateScale(x, record.y, scale), record.color, transform, context);
      }
      x += entry.advance;
    }
  }
}

void paintEditText(cairo_t* cr, const EditText& text, const Matrix& device, const ColorTransform& transform,
                   const PaintContext& context) {
  const double det = device.a * device.d - device.b * device.c;
  if (!std::isfinite(det) || std::abs(det) < 1e-12) return;
  cairo_save(cr);
  if (text.border) paintBorder(cr, text, device, transform, context);
  // Text stays inside the field.
  const cairo_matrix_t m = toCairo(device);
  cairo_set_matrix(cr, &m);
  cairo_rectangle(cr, text.bounds.xmin, text.bounds.ymin, text.bounds.width(), text.bounds.height());
  cairo_clip(cr);
  const std::u32string content = decodeUtf8(text.html ? plainFromHtml(text.initial_text) : text.initial_text);
  const Rgba color = text.color.value_or(Rgba{0, 0, 0, 255});
  const Font* font = text.font_id ? fontOf(context, *text.font_id) : nullptr;
  if (!content.empty()) {
    if (font && text.use_outlines && !font->glyphs.empty()) {
      paintEmbedded(cr, text, *font, content, device, color, transform, context);
    } else {
      paintDevice(cr, text, font, content, device, color, transform, context);
    }
  }
  cairo_restore(cr);
}

}  // namespace tarnwick::swf::render
