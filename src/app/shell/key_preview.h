#pragma once
// Key preview for one window: sees the keys of all its widgets before the
// focused one does and takes Space for playback.

#include <QObject>

class QWidget;

namespace tarnwick::app {

class KeyPreview : public QObject {
  Q_OBJECT
 public:
  explicit KeyPreview(QWidget& window);
  ~KeyPreview() override;

 signals:
  void spacePressed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
};

}  // namespace tarnwick::app
