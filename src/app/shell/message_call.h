#pragma once
// The protocol every caller of the message dialog follows.

#include <QString>

#include "app/shell/app_state.h"

class QWidget;

namespace tarnwick::app {

class Tsure_Form;

constexpr int kShownNameLength = 40;

// A file name as the dialog shows it: the first 40 characters and "..." when
// it is longer.
QString ShownFileName(const QString& name);

// Centres the dialog over `caller`, sets the kind and the text, shows the
// dialog modally, then processes pending events. The answer is in
// AppState::Message.
void ShowMessage(Tsure_Form& dialog, const QWidget& caller, MessageKind kind,
                 const QString& text);

// As ShowMessage for a message about a file: the text is the shown file name,
// a line break and `message`; a cut name is available in full as the
// message's hint while the dialog is up.
void ShowFileMessage(Tsure_Form& dialog, const QWidget& caller, MessageKind kind,
                     const QString& fileName, const QString& message);

}  // namespace tarnwick::app
