/*
 * Renders the product icon from an SVG in the program's Qt resources; ProductIcon collects the
 * images that ProductIconImage draws at several sizes.
 */
#include "identity/product_icon.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace tarnwick::identity {

const QByteArray& ProductIconSvg() {
  // Loaded once, at the first call; if the resource cannot be opened, the array stays empty from
  // then on.
  static const QByteArray source = [] {
    QFile file(QStringLiteral(":/identity/product_icon.svg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  return source;
}

QImage ProductIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage starts with undefined pixels.
  image.fill(Qt::transparent);
  QSvgRenderer renderer(ProductIconSvg());
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, size, size));
  return image;
}

QIcon ProductIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addPixmap(QPixmap::fromImage(ProductIconImage(size)));
  return icon;
}

}  // namespace tarnwick::identity
