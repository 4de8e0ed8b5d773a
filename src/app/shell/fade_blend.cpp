/*
 * Blends two pictures pixel by pixel for one step of a fade.
 */
#include "app/shell/fade_blend.h"

#include <QRgb>

namespace tarnwick::app {

QImage BlendTowards(const QImage& from, const QImage& to, int alpha) {
  // RGB32 makes each pixel one QRgb, as the row casts need; writing to this copy leaves `from`
  // unchanged.
  QImage a = from.convertToFormat(QImage::Format_RGB32);
  const QImage b = to.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < a.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(a.scanLine(y));
    const auto* target = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      // At alpha 128, a channel going from 200 to 100 becomes 150.
      row[x] = qRgb(BlendChannel(qRed(row[x]), qRed(target[x]), alpha),
                    BlendChannel(qGreen(row[x]), qGreen(target[x]), alpha),
                    BlendChannel(qBlue(row[x]), qBlue(target[x]), alpha));
    }
  }
  return a;
}

}  // namespace tarnwick::app
