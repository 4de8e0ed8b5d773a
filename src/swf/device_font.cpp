#include "swf/device_font.h"

#include <cairo-ft.h>
#include <freetype/ftdriver.h>
#include <freetype/ftmodapi.h>

#include <cmath>
#include <mutex>

#include "swf/utf8.h"

namespace tarnwick::swf {
namespace {

// Flash's hinting snaps stems across as well as up and down, as FreeType's
// classic TrueType interpreter (version 35) does; newer FreeType versions
// hint only up and down by default. Cairo's FreeType library is switched
// once, before it draws or measures a glyph.
void useClassicHinting(cairo_t* cr) {
  static std::once_flag once;
  std::call_once(once, [cr] {
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    if (cairo_scaled_font_get_type(font) != CAIRO_FONT_TYPE_FT) return;
    if (FT_Face face = cairo_ft_scaled_font_lock_face(font)) {
      FT_UInt version = TT_INTERPRETER_VERSION_35;
      FT_Property_Set(face->glyph->library, "truetype", "interpreter-version", &version);
    }
    cairo_ft_scaled_font_unlock_face(font);
  });
}

}  // namespace

// The Liberation fonts share the metrics of the fonts Flash uses for its
// generic names, the DejaVu fonts those of the Bitstream Vera fonts they
// grew from (fontconfig falls back to any sans, serif or monospace font).
const char* deviceFontFamily(const std::string& name) {
  if (name.find("Vera") != std::string::npos) {
    if (name.find("Mono") != std::string::npos) return "DejaVu Sans Mono";
    return name.find("Serif") != std::string::npos ? "DejaVu Serif" : "DejaVu Sans";
  }
  if (name == "_serif" || name.find("Times") != std::string::npos || name.find("Georgia") != std::string::npos) {
    return "Liberation Serif";
  }
  if (name == "_typewriter" || name.find("Courier") != std::string::npos || name.find("Mono") != std::string::npos) {
    return "Liberation Mono";
  }
  return "Liberation Sans";
}

void selectDeviceFont(cairo_t* cr, const char* family, bool bold, bool italic, double size, bool antialias,
                      bool hinted_metrics) {
  cairo_select_font_face(cr, family, italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(options, hinted_metrics ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  useClassicHinting(cr);
}

DeviceFontMeasure::DeviceFontMeasure()
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)), cr_(cairo_create(surface_)) {
  cairo_scale(cr_, 1.0 / 20.0, 1.0 / 20.0);
}

DeviceFontMeasure::~DeviceFontMeasure() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void DeviceFontMeasure::select(const std::string& name, bool bold, bool italic, double size) {
  selectDeviceFont(cr_, deviceFontFamily(name), bold, italic, size, true, true);
  advances_.clear();
}

double DeviceFontMeasure::advance(char32_t c) {
  const auto known = advances_.find(c);
  if (known != advances_.end()) return known->second;
  cairo_text_extents_t e;
  cairo_text_extents(cr_, toUtf8(std::u32string(1, c)).c_str(), &e);
  return advances_[c] = std::round(e.x_advance);
}

}  // namespace tarnwick::swf
