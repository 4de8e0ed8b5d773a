/*
 * Passes a message to one reusable dialog through the shared AppState and runs it modally over the
 * calling window.
 */
#include "app/shell/message_call.h"

#include <QCoreApplication>
#include <QLabel>

#include "app/shell/sure_form.h"
#include "app/shell/window_geometry.h"

namespace tarnwick::app {
namespace {

void Run(Tsure_Form& dialog, const QWidget& caller, AppState& state, MessageKind kind,
         const QString& text, const QString& hint) {
  dialog.move(CenterOver(caller.frameGeometry(), dialog.size()));
  // Kind and text must be in the state before exec(), since the dialog is handed nothing else but
  // the hint.
  state.Message.Kind = kind;
  state.Message.Text = text;
  if (!hint.isEmpty()) dialog.Label1->setToolTip(hint);
  // Hiding a dialog that is still visible makes exec() show it afresh.
  dialog.hide();
  dialog.exec();
  // The dialog is reused, so an old file name must not linger as the next message's hint.
  if (!hint.isEmpty()) dialog.Label1->setToolTip(QString());
  QCoreApplication::processEvents();
}

}  // namespace

QString ShownFileName(const QString& name) {
  if (name.size() <= kShownNameLength) return name;
  // A name of 45 characters becomes 43: 40 kept plus three dots.
  return name.left(kShownNameLength) + QStringLiteral("...");
}

void ShowMessage(Tsure_Form& dialog, const QWidget& caller, MessageKind kind,
                 const QString& text) {
  Run(dialog, caller, dialog.state(), kind, text, QString());
}

void ShowFileMessage(Tsure_Form& dialog, const QWidget& caller, MessageKind kind,
                     const QString& fileName, const QString& message) {
  const QString shown = ShownFileName(fileName);
  const QString hint = shown == fileName ? QString() : fileName;
  Run(dialog, caller, dialog.state(), kind, shown + u'\r' + message, hint);
}

}  // namespace tarnwick::app
