#pragma once
// TKelImage: a picture control that reports the mouse entering and leaving it,
// so that its window can swap the picture itself.

#include <QImage>
#include <QWidget>

namespace tarnwick::app {

class TKelImage : public QWidget {
  Q_OBJECT
 public:
  explicit TKelImage(QWidget* parent = nullptr);

  void setPicture(const QImage& picture);
  const QImage& picture() const { return picture_; }

 signals:
  void mouseEntered();
  void mouseLeft();
  void mousePressed(Qt::MouseButton button);
  void mouseReleased(Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace tarnwick::app
