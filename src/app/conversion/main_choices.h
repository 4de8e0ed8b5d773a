#pragma once
// The main window's part of a conversion: the movie, the work area and the
// output choices, as the run reads them when it starts.

#include "conversion/conversion_options.h"

namespace tarnwick::app {

class TForm1;

conversion::ConversionOptions MainWindowChoices(TForm1& form);

}  // namespace tarnwick::app
