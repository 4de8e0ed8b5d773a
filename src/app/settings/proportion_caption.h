#pragma once
// The texts and the rounding of the output size rules.

#include <QString>

namespace tarnwick::app {

// `value` with at most two decimals, no trailing zeros and no digit before
// the point when the integer part is 0: 2.0 gives "2", 0.5625 gives ".56",
// 1.375 gives "1.38". Halves of the last digit round away from zero; 0 gives "0".
QString FormatRatio(double value);

// The caption of the proportion lock: with the lock on,
// "  Constrain Proportion  " + FormatRatio(aspect) + " : 1".
QString LockedCaption(double aspect);
// With the lock off.
QString UnlockedCaption();

// Nearest integer with ties to even, clamped to the int range; NaN gives 0.
int RoundToPixels(double value);

}  // namespace tarnwick::app
