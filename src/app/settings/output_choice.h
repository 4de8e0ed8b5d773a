#pragma once
// What a conversion takes from the main window's output controls, read at
// the moment it is needed: size, resampling filter, frame sampling, effect.

#include <string>

#include "conversion/conversion_options.h"
#include "imaging/resample.h"

namespace tarnwick::app {

class TForm1;

struct OutputChoice {
  int width = 0;                   // pic_width
  int height = 0;                  // pic_height
  imaging::ResampleFilter filter = imaging::ResampleFilter::Sharpen;  // ComboBox1
  bool manual = false;             // RadioButton3 selected
  double frames_per_capture = 1;   // IPS, automatic mode
  int manual_count = 30;           // IPS1, manual mode
  std::string effect = "None";     // the caption of Label11

  // Copies the choice into the matching fields of `options`.
  void applyTo(conversion::ConversionOptions& options) const;
};

OutputChoice ReadOutputChoice(const TForm1& form);

}  // namespace tarnwick::app
