#pragma once
// Placement and shape rules shared by the converter's windows.

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

class QWidget;

namespace tarnwick::app {

// Top-left corner that centres a window of `window` size on a screen of
// `screen` size (integer halves, truncated).
QPoint CenterOnScreen(QSize screen, QSize window);

// Top-left corner that centres a dialog over its caller:
// caller width div 2 + caller left - dialog width div 2, likewise vertically.
QPoint CenterOver(const QRect& caller, QSize dialog);

// Rounded rectangle from (1, 1) to (width, height) with 9 x 9 corner ellipses;
// the outermost top row and left column are cut off.
QRegion RoundedWindowRegion(QSize size);

// Gives a borderless window its rounded shape.
void ApplyRoundedRegion(QWidget& window);

// Moves `window` to the centre of its screen.
void CenterWindowOnScreen(QWidget& window);

}  // namespace tarnwick::app
