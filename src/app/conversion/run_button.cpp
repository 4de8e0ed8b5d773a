/*
 * Opens the conversion dialog once a movie is loaded and both players exist. Before that it stops
 * both players at the start frame of the work area and gives the grabbing player the output size.
 */
#include "app/conversion/run_button.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>

#include "app/conversion/run_form.h"
#include "app/movie/flash_player.h"
#include "app/settings/output_choice.h"
#include "app/shell/main_form.h"

namespace tarnwick::app {

void RUN_BUTTONClick(TForm1& form, TRUN_FORM& dialog) {
  if (!form.PlayerControl || !form.GrabControl) return;
  // Asks the player itself, so a path that was typed but not loaded does not count.
  if (form.PlayerControl->Movie().isEmpty()) {
    QMessageBox::information(&form, QApplication::applicationName(), QStringLiteral("Please input SWF file."));
    return;
  }
  if (form.path->text().isEmpty()) return;

  form.setCursor(Qt::WaitCursor);
  const auto start = static_cast<std::int32_t>(form.state().Area.StartFrame);
  form.PlayerControl->GotoFrame(start);
  form.PlayerControl->StopPlay();
  FlashPlayer& grab = *form.GrabControl;
  grab.show();
  grab.GotoFrame(start);
  grab.StopPlay();
  const OutputChoice choice = ReadOutputChoice(form);
  grab.resize(choice.width, choice.height);
  form.setFocus();
  grab.setFocus();
  form.unsetCursor();
  // Raises a rate of zero or less to 1 before the dialog opens.
  if (form.IPS->value() <= 0) form.IPS->setValue(1);

  dialog.move(TRUN_FORM::kLeft, TRUN_FORM::kTop);
  dialog.exec();
}

}  // namespace tarnwick::app
