/*
 * Turns the calls of a running conversion into actions on the dialog, the message window and the
 * grab player. Text arrives as UTF-8 views and is converted on the way. A stop travels the other
 * way: events handled inside ProcessEvents or Pause can change the dialog's flag, which
 * StopRequested then reads. The frame calls need a player from setPlayer first and throw
 * std::logic_error without one.
 */
#include "app/conversion/run_host.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

#include "app/conversion/run_form.h"
#include "app/movie/flash_player.h"
#include "app/shell/message_call.h"
#include "app/shell/sure_form.h"

namespace tarnwick::app {
namespace {

MessageKind KindOf(conversion::MessageKind kind) {
  switch (kind) {
    case conversion::MessageKind::Confirm:
      return MessageKind::Confirm;
    case conversion::MessageKind::Notice:
      return MessageKind::Notice;
    case conversion::MessageKind::OverwriteQuery:
      return MessageKind::OverwriteQuery;
  }
  // Reached only by a value outside the enumerators, which is then shown as a notice.
  return MessageKind::Notice;
}

// The length is passed along because a view need not end in a null byte.
QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

conversion::MessageAnswer RunHost::ShowMessage(conversion::MessageKind kind, std::string_view text,
                                               std::string_view hint) {
  Tsure_Form& dialog = form_.sureForm();
  // A shortened file name is shown whole as the message's hint.
  if (!hint.empty()) dialog.Label1->setToolTip(FromUtf8(hint));
  app::ShowMessage(dialog, form_, KindOf(kind), FromUtf8(text));
  if (!hint.empty()) dialog.Label1->setToolTip(QString());
  const MessageState& answer = form_.state().Message;
  return {answer.Accepted, answer.YesToAll, answer.Cancelled};
}

void RunHost::ShowProgress(int value, int maximum, std::string_view text) {
  form_.ShowProgress(value, maximum, FromUtf8(text));
}

void RunHost::ShowBusy(bool busy) {
  if (busy) {
    form_.setCursor(Qt::WaitCursor);
  } else {
    form_.unsetCursor();
  }
}

void RunHost::ProcessEvents() { QCoreApplication::processEvents(); }

bool RunHost::StopRequested() { return form_.CancelRequested; }

void RunHost::ClearStopRequest() { form_.CancelRequested = false; }

FlashPlayer& RunHost::grab() {
  if (!player_) throw std::logic_error("no player to grab from");
  return *player_;
}

Picture RunHost::GrabFrame(int width, int height) {
  form_.GrabBitmap = grab().driver().GrabFrame(width, height);
  return form_.GrabBitmap;
}

std::int64_t RunHost::CurrentFrame() { return grab().CurrentFrame(); }

std::int64_t RunHost::TotalFrames() { return grab().TotalFrames(); }

void RunHost::GotoFrame(std::int64_t frame) { grab().driver().GotoFrame(frame); }

void RunHost::Play() {
  // Stopped before playing starts, so that the clock does not advance the movie alongside the
  // run's own steps.
  grab().setClockRunning(false);
  grab().driver().Play();
}

void RunHost::Pause(std::chrono::milliseconds duration) {
  // The driver gets the movie time first; the local loop then handles events for the same real
  // time, without ending early on a stop request.
  grab().driver().Pause(duration);
  QEventLoop wait;
  QTimer::singleShot(duration, &wait, &QEventLoop::quit);
  wait.exec();
}

void RunHost::OpenFolder(const std::string& folder) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

}  // namespace tarnwick::app
