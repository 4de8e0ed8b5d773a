/*
 * An event filter turns a press on the handle into a move of its window, offered to the window
 * system first and otherwise tracked here.
 */
#include "app/shell/window_drag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace tarnwick::app {

WindowDragger::WindowDragger(QWidget& handle) : QObject(&handle), handle_(handle) {
  handle_.installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &handle_) return false;
  QWidget* window = handle_.window();
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      QWindow* native = window->windowHandle();
      // Once the window system takes the move, this returns without starting a drag of its own.
      if (native && native->startSystemMove()) return true;
      dragging_ = true;
      grabOffset_ = mouse->globalPosition().toPoint() - window->pos();
      return true;
    }
    case QEvent::MouseMove:
      if (!dragging_) return false;
      window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - grabOffset_);
      return true;
    case QEvent::MouseButtonRelease:
      if (!dragging_) return false;
      // On a release, buttons() holds those still down, so the drag lasts until the last one is
      // up.
      if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) dragging_ = false;
      return true;
    default:
      return false;
  }
}

}  // namespace tarnwick::app
