#pragma once
// Numbers as the information labels show them.

#include <QString>

namespace tarnwick::app {

// The pattern "#.##": at most two decimals, rounded half away from zero on
// the value's 15 significant digits; no trailing zeros and no digit before
// the point when the integer part is 0 (0.75 gives ".75", 1.0 gives "1").
QString FormatUpToTwoDecimals(double value);

}  // namespace tarnwick::app
