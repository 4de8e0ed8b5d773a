// The twelve effect icons: one sample picture shown as each effect turns it.

#include <QPainter>
#include <QPainterPath>
#include <QRgb>

#include <array>
#include <cstdint>

#include "app/effects/effect_names.h"
#include "app/shell/skin/skin.h"
#include "app/shell/skin/svg_picture.h"
#include "imaging/effects.h"
#include "picture/picture.h"

namespace tarnwick::app::skin {
namespace {

constexpr int kSize = 32;

// The sample as the effect of panel button `index` turns it, computed by the
// effect rules themselves.
QImage Apply(int index, const QImage& sample) {
  Picture picture(sample.width(), sample.height(), 24);
  for (int y = 0; y < sample.height(); ++y) {
    const auto* source = reinterpret_cast<const QRgb*>(sample.constScanLine(y));
    std::uint8_t* row = picture.row(y).data();
    for (int x = 0; x < sample.width(); ++x) {
      row[3 * x] = static_cast<std::uint8_t>(qBlue(source[x]));
      row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(source[x]));
      row[3 * x + 2] = static_cast<std::uint8_t>(qRed(source[x]));
    }
  }
  constexpr std::uint32_t kNoiseSeed = 7;  // the same icon at every start
  imaging::ApplyEffect(picture, kEffectNames[static_cast<std::size_t>(index)], kNoiseSeed);
  QImage result(sample.size(), QImage::Format_RGB32);
  for (int y = 0; y < result.height(); ++y) {
    auto* target = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      const Rgb c = picture.colorAt(x, y);
      target[x] = qRgb(c.r, c.g, c.b);
    }
  }
  return result;
}

// The picture in a rounded frame on the panels' card colour.
QImage Framed(const QImage& picture, int size) {
  QImage icon(size, size, QImage::Format_RGB32);
  icon.fill(QColor(0x1E, 0x24, 0x2E));
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath shape;
  const qreal radius = size / 6.0;
  shape.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), radius, radius);
  p.setClipPath(shape);
  p.drawImage(QRect(0, 0, size, size), picture);
  p.setClipping(false);
  p.setPen(QPen(QColor(255, 255, 255, 60), 1));
  p.drawPath(shape);
  return icon;
}

QImage Sample() {
  static const QImage picture =
      RenderSvg(QStringLiteral("effect_sample.svg"), kSize, kSize).convertToFormat(QImage::Format_RGB32);
  return picture;
}

}  // namespace

QImage EffectIcon(int index) {
  static std::array<QImage, kEffectCount> cache;
  if (index < 0 || index >= kEffectCount) return {};
  QImage& icon = cache[static_cast<std::size_t>(index)];
  if (icon.isNull()) icon = Framed(Apply(index, Sample()), kSize);
  return icon;
}

QImage EffectPlaceholder() {
  static const QImage picture = Framed(Sample(), 20);
  return picture;
}

}  // namespace tarnwick::app::skin
