/*
 * Passes mouse presses, releases, double clicks and moves to a replaceable handler before the
 * target widget gets them. installed_ makes repeated install() and remove() calls harmless.
 */
#include "app/shell/mouse_hook.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace tarnwick::app {

MouseHook::~MouseHook() { remove(); }

void MouseHook::install() {
  if (installed_) return;
  QCoreApplication::instance()->installEventFilter(this);
  installed_ = true;
}

void MouseHook::remove() {
  if (!installed_) return;
  // The application object may already be destroyed when the destructor calls this.
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
  installed_ = false;
}

bool MouseHook::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      // Without a handler the event simply passes through.
      if (handler_) handler_(watched, *static_cast<QMouseEvent*>(event));
      break;
    default:
      break;
  }
  return false;  // every event goes on to its widget
}

}  // namespace tarnwick::app
