#pragma once
// Pictures shared between the drawing files of the skin.

#include <QImage>

namespace tarnwick::app::skin {

// The main window's background as its source draws it, before anything is
// drawn over it.
QImage MainWindowBase();

}  // namespace tarnwick::app::skin
