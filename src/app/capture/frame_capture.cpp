/*
 * Takes a picture of the frame the visible player shows and saves it under a name the user picks.
 * A click runs Grab, which brings the second player to the same frame and leaves the resampled
 * result in frame_picture_, and then Save, which passes that picture to the dialog and the writer.
 * Exceptions from grabbing or writing end in a message box.
 */
#include "app/capture/frame_capture.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <exception>

#include "app/capture/save_picture_dialog.h"
#include "app/movie/flash_player.h"
#include "app/settings/output_choice.h"
#include "app/shell/main_form.h"
#include "app/shell/message_call.h"
#include "app/shell/window_geometry.h"
#include "imaging/resample.h"
#include "imaging/save_picture.h"

namespace tarnwick::app {

FrameCapture::FrameCapture(TForm1& form, Tsure_Form& sure_form, imaging::SaveParams& params)
    : QObject(&form),
      SaveDialog1(std::make_unique<SavePictureDialog>()),
      form_(form),
      sure_form_(sure_form),
      params_(params) {
  SaveDialog1->setWindowModality(Qt::ApplicationModal);
}

// Defaulted here because the header only forward-declares SavePictureDialog, and the unique_ptr
// needs the complete type to delete it.
FrameCapture::~FrameCapture() = default;

void FrameCapture::CAP_BUTTONClick() {
  if (!form_.GrabControl || !form_.PlayerControl) return;
  try {
    Grab();
  } catch (const std::exception& error) {
    // Grab may have thrown between showing and hiding the control, so it is hidden here as well.
    form_.GrabControl->hide();
    QMessageBox::critical(&form_, QApplication::applicationName(), QString::fromUtf8(error.what()));
    return;
  }
  // Handles the pending hide and repaint events before the modal dialog opens.
  QCoreApplication::processEvents();
  Save();
  QCoreApplication::processEvents();
}

void FrameCapture::Grab() {
  FlashPlayer& grab = *form_.GrabControl;
  const OutputChoice choice = ReadOutputChoice(form_);
  grab.show();
  grab.Zoom(0);
  grab.SetScaleMode(0);
  grab.resize(choice.width, choice.height);
  grab.GotoFrame(form_.PlayerControl->CurrentFrame());
  form_.setFocus();
  grab.setFocus();
  // A bitmap of the control's size, painted, copied and released at once.
  frame_picture_ = grab.driver().GrabFrame(grab.width(), grab.height());
  grab.hide();
  // The control may not have taken the requested size exactly, for instance through size limits;
  // resampling gives the picture the chosen output size.
  frame_picture_ = imaging::Resample(frame_picture_, choice.width, choice.height, choice.filter);
}

void FrameCapture::Save() {
  SaveDialog1->prepare(frame_picture_, params_);
  SaveDialog1->adjustSize();
  // Comes after adjustSize, because centring uses the dialog's final size.
  SaveDialog1->move(CenterOver(form_.frameGeometry(), SaveDialog1->size()));
  if (SaveDialog1->exec() != QDialog::Accepted) return;
  const QString file = SaveDialog1->chosenFile();
  if (QFileInfo::exists(file)) {
    ShowFileMessage(sure_form_, form_, MessageKind::Confirm, QFileInfo(file).fileName(),
                    QStringLiteral("already exist,overwrite currently file?"));
    // The answer to the question comes back through the shared application state, not as a return
    // value.
    if (form_.state().Message.Cancelled) return;
  }
  if (file.isEmpty()) return;
  try {
    // By now the dialog has written the options of the chosen format into params_.
    imaging::SavePicture(frame_picture_, params_, SaveDialog1->chosenFormat(), file.toStdString());
  } catch (const std::exception& error) {
    QMessageBox::critical(&form_, QApplication::applicationName(), QString::fromUtf8(error.what()));
  }
}

}  // namespace tarnwick::app
