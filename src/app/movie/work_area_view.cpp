/*
 * Writes the work area's state into the main window's widgets, for the code that changes the area.
 */
#include "app/movie/work_area_view.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include "app/movie/bar_scale.h"
#include "app/shell/main_form.h"

namespace tarnwick::app {

void SetLabelText(QLabel& label, const QString& text) {
  label.setText(text);
  label.adjustSize();
}

void WriteFrameBox(AppState& state, QLineEdit& box, std::int64_t frame) {
  // setText emits textChanged before it returns, so the flag covers the handler's run. It is false
  // afterwards even if it was set on entry.
  state.EditGuard = true;
  box.setText(QString::number(frame));
  state.EditGuard = false;
}

void PlaceWorkImage(TForm1& form) {
  const int start = form.Panel1->x();
  // Markers at 50 and 90 give a width of 40; crossed markers give 0 instead of a negative width.
  const int width = std::max(0, form.Panel2->x() - start);
  form.work_image->setGeometry(start + kMarkerWidth, form.work_image->y(), width, form.work_image->height());
}

void ShowWorkAreaNumbers(TForm1& form, AppState& state) {
  // The count comes first because the texts are built from the updated area.
  conversion::UpdateCaptureCount(state.Area);
  SetLabelText(*form.work_info, QString::fromStdString(conversion::WorkInfoText(state.Area)));
  SetLabelText(*form.total_info, QString::fromStdString(conversion::TotalInfoText(state.Area)));
}

std::int32_t PlayerFrame(std::int64_t frame) { return static_cast<std::int32_t>(frame); }

}  // namespace tarnwick::app
