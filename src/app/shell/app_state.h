#pragma once
// The converter's process-wide state: one instance, owned by the program and
// handed to every window that reads or writes it.

#include <QImage>
#include <QString>

#include <cstdint>

#include "conversion/work_area.h"

namespace tarnwick::app {

using conversion::WorkArea;

// Which buttons the message dialog shows.
enum class MessageKind : std::int32_t { Confirm = 0, Notice = 1, OverwriteQuery = 2 };

// Filled in by a caller of the message dialog; the flags describe the answer
// of the last showing.
struct MessageState {
  MessageKind Kind = MessageKind::Confirm;
  QString Text;  // "\r" starts a new line
  bool Accepted = false;
  bool YesToAll = false;
  bool Cancelled = false;
};

struct AppState {
  QString ProgramFolder;        // folder of the program file, ends in '/'
  bool PlayerReady = false;     // the player controls exist and took the movie
  QImage BarBitmap;             // off-screen picture of the position bar
  bool EditGuard = false;       // set while the program writes the start/end boxes
  WorkArea Area;                // the one work area of the program
  std::int32_t MovieWidth = 0;
  std::int32_t MovieHeight = 0;
  double MovieAspect = 0.0;
  bool ProportionLock = true;
  MessageState Message;
};

// The folder of the program file with a trailing separator.
QString ProgramFolderOf(const QString& applicationDir);

}  // namespace tarnwick::app
