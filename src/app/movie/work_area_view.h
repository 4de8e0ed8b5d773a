#pragma once
// What the main window shows of the work area: the frame boxes, the bar
// between the markers and the numbers under "Work Area:" and "Total:".

#include <QString>

#include <cstdint>

#include "app/shell/app_state.h"

class QLabel;
class QLineEdit;

namespace tarnwick::app {

class TForm1;

// A label's text, the label sized to fit it.
void SetLabelText(QLabel& label, const QString& text);

// Writes a frame number into SS_EDIT or ES_EDIT with EditGuard set, so that
// the box's change handler ignores it.
void WriteFrameBox(AppState& state, QLineEdit& box, std::int64_t frame);

// work_image between the markers: from the start marker's right edge, as
// wide as the markers are apart.
void PlaceWorkImage(TForm1& form);

// Recomputes CaptureCount and writes work_info and total_info.
void ShowWorkAreaNumbers(TForm1& form, AppState& state);

// The low 32 bits of a frame number, as the player takes it.
std::int32_t PlayerFrame(std::int64_t frame);

}  // namespace tarnwick::app
