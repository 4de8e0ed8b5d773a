#pragma once
// Lets the user drag a borderless window by one of its pictures.

#include <QObject>
#include <QPoint>

class QWidget;

namespace tarnwick::app {

// Installed on a handle widget: a press of any mouse button on it moves the
// handle's window with the mouse. The window system does the move where it
// can; where it refuses, the window follows the mouse until the release.
class WindowDragger : public QObject {
  Q_OBJECT
 public:
  explicit WindowDragger(QWidget& handle);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& handle_;
  bool dragging_ = false;
  QPoint grabOffset_;  // cursor position relative to the window's top-left corner
};

}  // namespace tarnwick::app
