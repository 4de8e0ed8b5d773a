#include "swf/render/text_painter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "swf/device_font.h"
#include "swf/render/fill_paint.h"
#include "swf/render/shape_painter.h"
#include "swf/render/text_layout.h"
#include "swf/utf8.h"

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

struct LineMetrics {
  double ascent = 0;
  double descent = 0;
};

// Places lines inside the field by its alignment, margins and gutter; the
// first line of a paragraph is indented, never left of the gutter.
double lineStart(const EditText& text, double line_width, bool first_of_paragraph) {
  const double indent = first_of_paragraph ? std::max<double>(text.indent, -text.left_margin) : 0.0;
  const double left = text.bounds.xmin + kGutter + text.left_margin + indent;
  const double right = text.bounds.xmax - kGutter - text.right_margin;
  switch (text.align) {
    case TextAlign::Right: return right - line_width;
    case TextAlign::Center: return (left + right - line_width) / 2.0;
    default: return left;
  }
}

Rgba opaque(std::uint32_t rgb) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb), 255};
}

// The border is a one-pixel line through the pixels at the field's edges,
// the background inside it; either may be left out. The background of an
// upright field covers whole pixels from its top-left border pixel up to,
// not including, its bottom-right one.
void paintBorder(cairo_t* cr, const EditText& text, const Matrix& device, const ColorTransform& transform,
                 const PaintContext& context, std::optional<Rgba> fill, std::optional<Rgba> line) {
  // Flash puts the border of embedded text on the nearest pixels; device
  // text is placed on whole pixels already.
  auto snap = [&](double v) { return std::round(v) + 0.5; };
  auto corner = [&](double x, double y, double& dx, double& dy) {
    dx = snap(device.a * x + device.c * y + device.tx);
    dy = snap(device.b * x + device.d * y + device.ty);
  };
  double x[4], y[4];
  corner(text.bounds.xmin, text.bounds.ymin, x[0], y[0]);
  corner(text.bounds.xmax, text.bounds.ymin, x[1], y[1]);
  corner(text.bounds.xmax, text.bounds.ymax, x[2], y[2]);
  corner(text.bounds.xmin, text.bounds.ymax, x[3], y[3]);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  const Rgba white = transform.apply(fill.value_or(Rgba{0, 0, 0, 0}));
  const Rgba black = transform.apply(line.value_or(Rgba{0, 0, 0, 0}));
  cairo_set_source_rgba(cr, white.r / 255.0, white.g / 255.0, white.b / 255.0, white.a / 255.0);
  const bool upright = device.b == 0 && device.c == 0;
  const double left = std::min(x[0], x[1]) - 0.5, right = std::max(x[0], x[1]) - 0.5;
  const double top = std::min(y[0], y[3]) - 0.5, bottom = std::max(y[0], y[3]) - 0.5;
  if (upright && fill) {
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_fill(cr);
  }
  const bool pixel_rows = !text.use_outlines || context.quality == Quality::Low;
  if (upright && pixel_rows) {
    // Upright fields of device text, and any at low quality: whole pixel
    // rows and columns, where Flash leaves out the bottom right corner pixel.
    if (!line) return;
    cairo_rectangle(cr, left, top, right - left + 1, 1);
    cairo_rectangle(cr, left, top, 1, bottom - top + 1);
    cairo_rectangle(cr, right, top, 1, bottom - top);
    cairo_rectangle(cr, left, bottom, right - left, 1);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgba(cr, black.r / 255.0, black.g / 255.0, black.b / 255.0, black.a / 255.0);
    cairo_fill(cr);
    return;
  }
  cairo_move_to(cr, x[0], y[0]);
  for (int i = 1; i < 4; ++i) cairo_line_to(cr, x[i], y[i]);
  cairo_close_path(cr);
  if (fill && !upright) cairo_fill_preserve(cr);
  if (!line) {
    cairo_new_path(cr);
    return;
  }
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_source_rgba(cr, black.r / 255.0, black.g / 255.0, black.b / 255.0, black.a / 255.0);
  cairo_stroke(cr);
}

// The embedded font for one style: the movie's font of the same name with
// the style's weight and slant, else the field's own font.
const Font* styledFont(const PaintContext& context, const Font& base, const TextStyle& style) {
  if (base.bold == style.bold && base.italic == style.italic) return &base;
  if (const Movie* movie = context.cache->movie()) {
    for (const auto& [id, character] : movie->dictionary()) {
      const auto* font = std::get_if<Font>(&character);
      if (font && font->name == base.name && font->bold == style.bold && font->italic == style.italic &&
          !font->glyphs.empty()) {
        return font;
      }
    }
  }
  return &base;
}

// One way of drawing characters: embedded glyphs or a system font.
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual LineMetrics metrics() = 0;
  virtual double advance(char32_t c, const TextStyle& style) = 0;
  // The change to the advance of `left` when `right` follows in the same style.
  virtual double kerning(char32_t left, char32_t right, const TextStyle& style) = 0;
  virtual void draw(char32_t c, const TextStyle& style, double x, double baseline) = 0;
};

class EmbeddedGlyphs final : public GlyphSource {
 public:
  EmbeddedGlyphs(cairo_t* cr, const StyledText& text, const Font& base, double height, const Matrix& device,
                 const ColorTransform& transform, const PaintContext& context)
      : cr_(cr), base_(base), height_(height), device_(device), transform_(transform), context_(context),
        styles_(text.styles) {
    for (const TextStyle& style : text.styles) fonts_.push_back(styledFont(context, base, style));
  }
  LineMetrics metrics() override {
    const double scale = height_ / std::max(1, base_.em_square);
    return {base_.has_layout ? base_.ascent * scale : height_ * 0.8,
            base_.has_layout ? base_.descent * scale : height_ * 0.2};
  }
  double advance(char32_t c, const TextStyle& style) override {
    const Font& font = fontFor(style);
    const std::ptrdiff_t i = glyphIndex(font, c);
    if (i < 0) return 0.0;
    if (!font.has_layout) return style.size * 0.5;
    // Flash cuts advances (and kerning) down to whole twips.
    return std::floor(font.glyphs[static_cast<std::size_t>(i)].advance * scaleFor(font, style));
  }
  double kerning(char32_t left, char32_t right, const TextStyle& style) override {
    if (!style.kerning) return 0.0;
    const Font& font = fontFor(style);
    for (const KerningPair& pair : font.kerning) {
      if (pair.left == left && pair.right == right) return std::floor(pair.adjustment * scaleFor(font, style));
    }
    return 0.0;
  }
  void draw(char32_t c, const TextStyle& style, double x, double baseline) override {
    const Font& font = fontFor(style);
    const std::ptrdiff_t i = glyphIndex(font, c);
    if (i < 0) return;
    if (CachedShape* glyph = context_.cache->glyph(font, static_cast<std::uint32_t>(i))) {
      paintSolidShape(cr_, *glyph, device_ * translateScale(x, baseline, scaleFor(font, style)), style.color,
                      transform_, context_);
    }
  }
 private:
  const Font& fontFor(const TextStyle& style) const {
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
      if (styles_[i] == style) return *fonts_[i];
    }
    return base_;
  }
  static double scaleFor(const Font& font, const TextStyle& style) {
    return style.size / std::max(1, font.em_square);
  }

  cairo_t* cr_;
  const Font& base_;
  double height_;
  const Matrix& device_;
  const ColorTransform& transform_;
  const PaintContext& context_;
  const std::vector<TextStyle>& styles_;
  std::vector<const Font*> fonts_;  // parallel to styles_
};

class SystemGlyphs final : public GlyphSource {
 public:
  SystemGlyphs(cairo_t* cr, const Font* font, const std::string& name, double height, const Matrix& device,
               const ColorTransform& transform, const PaintContext& context)
      : cr_(cr), family_(deviceFontFamily(name)), height_(height), transform_(transform),
        context_(context) {
    const cairo_matrix_t m = toCairo(device);
    cairo_set_matrix(cr, &m);
    base_.bold = font && font->bold;
    base_.italic = font && font->italic;
    base_.size = height;
  }
  LineMetrics metrics() override {
    select(base_, false);
    cairo_font_extents_t extents;
    cairo_font_extents(cr_, &extents);
    return {extents.ascent, extents.descent};
  }
  double advance(char32_t c, const TextStyle& style) override {
    select(style);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, toUtf8(std::u32string(1, c)).c_str(), &e);
    return e.x_advance;
  }
  double kerning(char32_t, char32_t, const TextStyle&) override { return 0.0; }
  void draw(char32_t c, const TextStyle& style, double x, double baseline) override {
    select(style);
    const Rgba color = context_.mask ? Rgba{0, 0, 0, 255} : transform_.apply(style.color);
    cairo_set_source_rgba(cr_, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
    cairo_move_to(cr_, x, baseline);
    cairo_show_text(cr_, toUtf8(std::u32string(1, c)).c_str());
    cairo_new_path(cr_);
  }

 private:
  void select(const TextStyle& style, bool hinted_metrics = true) {
    selectDeviceFont(cr_, family_, style.bold || base_.bold, style.italic || base_.italic,
                     style.size > 0 ? style.size : height_, context_.quality != Quality::Low, hinted_metrics);
  }

  cairo_t* cr_;
  const char* family_;
  double height_;
  const ColorTransform& transform_;
  const PaintContext& context_;
  TextStyle base_;
};

// Flash draws fields of device text upright on whole pixels: from the
// device position of the field's top-left corner, rounded (halves to even),
// as far as the rounded distance to its bottom-right corner; not at all when
// that corner is not below and right of the first.
std::optional<Matrix> uprightPlacement(const Rect& bounds, const Matrix& m) {
  const double x0 = m.a * bounds.xmin + m.c * bounds.ymin + m.tx, y0 = m.b * bounds.xmin + m.d * bounds.ymin + m.ty;
  const double x1 = m.a * bounds.xmax + m.c * bounds.ymax + m.tx, y1 = m.b * bounds.xmax + m.d * bounds.ymax + m.ty;
  if (!(x1 > x0 && y1 > y0) || bounds.width() <= 0 || bounds.height() <= 0) return std::nullopt;
  const double left = std::nearbyint(x0), top = std::nearbyint(y0);
  const double sx = std::nearbyint(x1 - x0) / bounds.width(), sy = std::nearbyint(y1 - y0) / bounds.height();
  return Matrix{sx, 0, 0, sy, left - sx * bounds.xmin, top - sy * bounds.ymin};
}

// Lays the characters out line by line inside the field and draws them.
// Lines of device text below the first are drawn only when they fit above
// the bottom gutter, and they are aligned as if a pixel wider.
void layOut(const EditText& field, const StyledText& text, GlyphSource& glyphs, bool device_text) {
  auto advance = [&](std::size_t i) {
    const TextStyle& style = text.styles[text.style[i]];
    double width = glyphs.advance(text.text[i], style);
    if (i + 1 < text.text.size() && text.style[i + 1] == text.style[i]) {
      width += glyphs.kerning(text.text[i], text.text[i + 1], style);
    }
    return width;
  };
  // Text wraps where it would run into the right gutter's outer edge.
  const double wrap = field.word_wrap ? field.bounds.width() - kGutter - field.left_margin - field.right_margin : 0;
  const LineMetrics metrics = glyphs.metrics();
  double baseline = field.bounds.ymin + kGutter + metrics.ascent;
  bool first = true;
  for (const LineRange& line : breakLines(text.text, wrap, advance)) {
    if (device_text && !first && baseline + metrics.descent > field.bounds.ymax - kGutter) break;
    first = false;
    double width = 0;
    for (std::size_t i = line.begin; i < line.end; ++i) width += advance(i);
    const bool paragraph = line.begin == 0 || text.text[line.begin - 1] == U'\r' || text.text[line.begin - 1] == U'\n';
    double x = lineStart(field, device_text ? width + 20 : width, paragraph);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const TextStyle& style = text.styles[text.style[i]];
      glyphs.draw(text.text[i], style, x, baseline);
      x += advance(i);
    }
    baseline += metrics.ascent + metrics.descent + field.leading;
  }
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

void paintEditText(cairo_t* cr, const EditText& tag, const Matrix& placed, const ColorTransform& tint,
                   const PaintContext& context, const TextFieldState* state) {
  EditText text = state ? state->field : tag;
  const bool outlines = state ? state->embed_fonts : text.use_outlines;
  const Font* font = text.font_id ? fontOf(context, *text.font_id) : nullptr;
  const bool embedded = font && outlines && !font->glyphs.empty();
  const std::optional<Matrix> upright = embedded ? placed : uprightPlacement(text.bounds, placed);
  if (!upright) return;
  const Matrix& device = *upright;
  // Device text is drawn opaque, whatever alpha the colour transform asks for.
  ColorTransform transform = tint;
  if (!embedded) {
    transform.a_mult = 1;
    transform.a_add = 0;
  }
  const double det = device.a * device.d - device.b * device.c;
  if (!std::isfinite(det) || std::abs(det) < 1e-12) return;
  cairo_save(cr);
  // A mask takes only the glyphs, not the box around them.
  if (state && !context.mask) {
    if (state->border || state->background) {
      paintBorder(cr, text, device, transform, context,
                  state->background ? std::optional<Rgba>(opaque(state->background_color)) : std::nullopt,
                  state->border ? std::optional<Rgba>(opaque(state->border_color)) : std::nullopt);
    }
  } else if (!state && text.border && !context.mask) {
    paintBorder(cr, text, device, transform, context, Rgba{255, 255, 255, 255}, Rgba{0, 0, 0, 255});
  }
  // Text stays inside the field, device text inside its gutters; as a
  // mask its glyphs reach past the field.
  const cairo_matrix_t m = toCairo(device);
  cairo_set_matrix(cr, &m);
  if (!context.mask) {
    const double inset = embedded ? 0 : kGutter;
    cairo_rectangle(cr, text.bounds.xmin + inset, text.bounds.ymin + inset, text.bounds.width() - 2 * inset,
                    text.bounds.height() - 2 * inset);
    cairo_clip(cr);
  }
  TextStyle base;
  base.color = text.color.value_or(Rgba{0, 0, 0, 255});
  base.size = text.height;
  StyledText content;
  if (state) {
    content = styledRuns(state->text, state->runs, text.password);
    // Paragraph settings come from the first character's format.
    if (!state->runs.empty()) {
      const TextFormat& f = state->runs.front().format;
      const std::string align = f.align.value_or("left");
      text.align = align == "right" ? TextAlign::Right : align == "center" ? TextAlign::Center : TextAlign::Left;
      text.left_margin = static_cast<std::uint16_t>(std::clamp(f.left_margin.value_or(0) * 20.0, 0.0, 65535.0));
      text.right_margin = static_cast<std::uint16_t>(std::clamp(f.right_margin.value_or(0) * 20.0, 0.0, 65535.0));
      text.leading = static_cast<std::int16_t>(std::clamp(f.leading.value_or(0) * 20.0, -32768.0, 32767.0));
      text.indent = static_cast<std::int16_t>(std::clamp(f.indent.value_or(0) * 20.0, -32768.0, 32767.0));
      text.height = static_cast<std::uint16_t>(std::clamp(f.size.value_or(12) * 20.0, 0.0, 65535.0));
    }
  } else {
    content = text.html ? styledFromHtml(text.initial_text, base) : styledPlain(text.initial_text, base);
  }
  if (!content.text.empty()) {
    if (embedded) {
      EmbeddedGlyphs glyphs(cr, content, *font, text.height, device, transform, context);
      layOut(text, content, glyphs, false);
    } else {
      std::string name = font ? font->name : std::string();
      if (state && !state->runs.empty() && !font) name = state->runs.front().format.font.value_or(name);
      // Device glyphs keep their proportions: they take the field's vertical
      // scale both ways, between gutters that keep their places.
      const double left = device.a * (text.bounds.xmin + kGutter) + device.tx;
      const double right = device.a * (text.bounds.xmax - kGutter) + device.tx;
      Matrix lettering = device;
      lettering.a = device.d;
      lettering.tx += (device.a - device.d) * text.bounds.xmin;
      text.bounds.xmin = static_cast<std::int32_t>(std::lround((left - lettering.tx) / device.d - kGutter));
      text.bounds.xmax = static_cast<std::int32_t>(std::lround((right - lettering.tx) / device.d + kGutter));
      SystemGlyphs glyphs(cr, font, name, text.height, lettering, transform, context);
      layOut(text, content, glyphs, true);
    }
  }
  cairo_restore(cr);
}

}  // namespace tarnwick::swf::render
