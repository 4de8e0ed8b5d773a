/*
 * Shows one picture at its own size in the top left corner and passes mouse events on as signals,
 * leaving any reaction to the listener.
 */
#include "app/shell/kel_image.h"

#include <QMouseEvent>
#include <QPainter>

namespace tarnwick::app {

TKelImage::TKelImage(QWidget* parent) : QWidget(parent) {}

void TKelImage::setPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void TKelImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  p.drawImage(0, 0, picture_);
}

void TKelImage::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  emit mouseEntered();
}

void TKelImage::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  emit mouseLeft();
}

void TKelImage::mousePressEvent(QMouseEvent* event) {
  // QWidget ignores the press by default, so the parent widget receives it too, after this signal
  // has been emitted.
  QWidget::mousePressEvent(event);
  emit mousePressed(event->button());
}

void TKelImage::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  emit mouseReleased(event->button());
}

}  // namespace tarnwick::app
