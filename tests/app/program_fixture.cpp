/*
 * Puts the program's windows into the state of an opened movie and plays the user while modal
 * dialogs are up. Such dialogs hold up the calling test, so each action is queued on a zero timer
 * beforehand and runs from the dialog's event loop. MessageAnswerer notices each showing of the
 * message dialog through an event filter, records it and then clicks a button. ProgramFixture does
 * the same for the conversion dialog in runButton.
 */
#include "program_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "app/conversion/gauge.h"
#include "app/conversion/run_button.h"
#include "app/movie/flash_player.h"
#include "app/shell/kel_button.h"
#include "app/shell/kel_image.h"
#include "app/shell/main_form.h"
#include "app/shell/sure_form.h"

namespace tarnwick::app {

MessageAnswerer::MessageAnswerer(Program& program) : program_(program) {
  program_.sure_form().installEventFilter(this);
}

int MessageAnswerer::count(MessageKind kind) const {
  int n = 0;
  for (const SeenMessage& message : seen) n += message.kind == kind;
  return n;
}

// The message and the gauge are copied at the Show event because both can change once the run goes
// on. The click waits for the timer, as the dialog is not fully up yet. The event is passed on and
// not swallowed.
bool MessageAnswerer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &program_.sure_form() && event->type() == QEvent::Show) {
    const TRUN_FORM& dialog = program_.run_form();
    const AppState& state = program_.state();
    seen.push_back({state.Message.Kind, state.Message.Text, program_.sure_form().Label1->toolTip(),
                    dialog.Gauge1->text(), dialog.Gauge1->value(), dialog.Gauge1->maximum(),
                    dialog.RunInProgress});
    QTimer::singleShot(0, this, &MessageAnswerer::answer);
  }
  return QObject::eventFilter(watched, event);
}

void MessageAnswerer::answer() {
  Tsure_Form& sure = program_.sure_form();
  // If the dialog was closed before the timer fired, no answer is taken from the queue.
  if (!sure.isVisible()) return;
  // This runs before the next answer is picked, so the callback can still add one to the queue.
  if (whileShown) whileShown(seen.back());
  const Answer next = answers.empty() ? Answer::Ok : answers.front();
  if (!answers.empty()) answers.pop_front();
  QWidget* button = nullptr;
  switch (next) {
    case Answer::Ok:
      button = sure.OK_button;
      break;
    case Answer::YesToAll:
      button = sure.YESALL_button;
      break;
    case Answer::No:
      button = sure.NO_button;
      break;
    case Answer::Cancel:
      button = sure.cancel_button;
      break;
    case Answer::Close:
      button = sure.KelButton2;
      break;
  }
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
}

ProgramFixture::ProgramFixture() { program.state().ProgramFolder = dir.path() + u'/'; }

void ProgramFixture::open(const QString& movie, int width, int height) {
  AppState& state = program.state();
  form.PlayerControl->SetMovie(movie);
  form.GrabControl->SetMovie(movie);
  form.path->setText(movie);
  // Frames count from 0, so 40 frames end at 39. A player that reports no frames gives 0 and not
  // -1.
  const std::int64_t last = std::max(0, form.PlayerControl->TotalFrames() - 1);
  state.MovieWidth = width;
  state.MovieHeight = height;
  state.MovieAspect = static_cast<double>(width) / height;
  state.Area.StartFrame = 0;
  state.Area.EndFrame = last;
  state.Area.LastFrame = last;
  state.Area.FrameSpan = last;
  // The box and the state's flag are both cleared before the sizes are written, so that neither
  // field recalculates the other.
  form.CheckBox5->setChecked(false);
  state.ProportionLock = false;
  form.pic_width->setValue(width);
  form.pic_height->setValue(height);
  form.IPS->setValue(1);
}

// The action is queued first because RUN_BUTTONClick returns only after the dialog has closed. If
// the dialog never opens, inDialog is not called.
void ProgramFixture::runButton(const std::function<void(TRUN_FORM&)>& inDialog) {
  QTimer::singleShot(0, &dialog, [this, inDialog] {
    if (dialog.isVisible() && inDialog) inDialog(dialog);
    // A failed check leaves the dialog open: close it so the test goes on.
    if (dialog.isVisible() && !dialog.RunInProgress) dialog.reject();
  });
  RUN_BUTTONClick(form, dialog);
}

QString ProgramFixture::folder(const QString& name) const {
  QDir(dir.path()).mkpath(name);
  return dir.filePath(name);
}

QString ProgramFixture::settingsFile() const { return dir.filePath(QStringLiteral("Setup.ini")); }

QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray ReadBytes(const QString& file) {
  QFile in(file);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

}  // namespace tarnwick::app
