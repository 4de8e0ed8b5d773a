// Device fonts: the system font standing in for a font a movie names but
// does not embed, with the hinting Flash gives it. The painter draws with
// these settings and scripts measure text with them, so a field sized to
// its text fits what is drawn.
#pragma once

#include <cairo.h>

#include <string>
#include <unordered_map>

namespace tarnwick::swf {

// The system family for a device font name (a generic name such as
// "_sans", or a font's own name).
const char* deviceFontFamily(const std::string& name);

// Selects the device font into `cr` at `size` user units: hinted fully,
// with whole-pixel advances when `hinted_metrics` (line metrics are the
// font's own, unhinted), smoothed unless `antialias` is off.
void selectDeviceFont(cairo_t* cr, const char* family, bool bold, bool italic, double size, bool antialias,
                      bool hinted_metrics);

// Advances of device text as drawn at one pixel to 20 twips.
class DeviceFontMeasure {
 public:
  DeviceFontMeasure();
  ~DeviceFontMeasure();
  DeviceFontMeasure(const DeviceFontMeasure&) = delete;
  DeviceFontMeasure& operator=(const DeviceFontMeasure&) = delete;

  // Picks the font the next advances are measured in; `size` in twips.
  void select(const std::string& name, bool bold, bool italic, double size);
  // The advance of `c` in twips: whole pixels.
  double advance(char32_t c);

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
  std::unordered_map<char32_t, double> advances_;  // of the selected font
};

}  // namespace tarnwick::swf
