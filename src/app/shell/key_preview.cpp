/*
 * Turns a Space press on any widget of one window into spacePressed(), using a filter on the whole
 * application.
 */
#include "app/shell/key_preview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tarnwick::app {

KeyPreview::KeyPreview(QWidget& window) : QObject(&window), window_(window) {
  QCoreApplication::instance()->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
  // The application object may already be gone when the window is destroyed late.
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  // Widgets in other windows, dialogs included, keep their Space.
  if (static_cast<QWidget*>(watched)->window() != &window_) return false;
  if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space) return false;
  emit spacePressed();
  return true;  // the focused control never sees the Space
}

}  // namespace tarnwick::app
