/*
 * Paints the icon with QPainter on a transparent square pixmap, back to front: the tilted film
 * strip, then the framed landscape that partly covers it. Later shapes hide earlier ones, so the
 * order of the drawing calls is part of the picture.
 */
#include "uninstall/product_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tarnwick::installation {

QPixmap ProductIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The coordinates below are on a 48 by 48 grid; a size of 24 gives a scale of 0.5.
  painter.scale(size / 48.0, size / 48.0);

  // Film strip behind, tilted.
  painter.save();
  painter.translate(20, 22);
  painter.rotate(-12);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 44, 52));
  painter.drawRoundedRect(QRectF(-17, -15, 30, 30), 3, 3);
  painter.setBrush(QColor(235, 235, 235));
  // Five holes on each edge, 6 units apart: their tops run from -13 to 11, so the last ends at 14,
  // inside the strip's bottom at 15.
  for (int i = 0; i < 5; ++i) {
    painter.drawRect(QRectF(-15, -13 + i * 6, 3, 3));
    painter.drawRect(QRectF(8, -13 + i * 6, 3, 3));
  }
  painter.restore();

  // The picture in front: sky, sun and hills.
  const QRectF frame(18, 14, 27, 27);
  QPainterPath clip;
  clip.addRoundedRect(frame, 3, 3);
  QLinearGradient sky(frame.topLeft(), frame.bottomLeft());
  sky.setColorAt(0, QColor(64, 156, 255));
  sky.setColorAt(1, QColor(170, 215, 255));
  painter.setPen(QPen(Qt::white, 2));
  painter.setBrush(sky);
  painter.drawPath(clip);
  // Clipping starts only after the frame is drawn, since it would cut off the outer half of the
  // white outline. From here on it trims the hills to the rounded corners.
  painter.setClipPath(clip);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 196, 40));
  painter.drawEllipse(QPointF(37, 22), 4, 4);
  QPainterPath hills;
  hills.moveTo(18, 41);
  hills.lineTo(18, 33);
  hills.quadTo(26, 26, 32, 33);
  hills.quadTo(38, 29, 45, 34);
  hills.lineTo(45, 41);
  painter.setBrush(QColor(52, 168, 83));
  painter.drawPath(hills);
  return pixmap;
}

}  // namespace tarnwick::installation
