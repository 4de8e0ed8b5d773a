// The effects panel: its background and the rows of its effect buttons.

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>

#include "app/effects/effect_names.h"
#include "app/shell/skin/skin.h"
#include "app/shell/skin/svg_picture.h"

namespace tarnwick::app::skin {
namespace {

// Layout of the rows on the panel: twelve of 40 pixels from y = 28 end at 508, inside the panel's
// height of 529.
constexpr int kRowWidth = 192;
constexpr int kRowHeight = 40;
constexpr int kRowLeft = 4;
constexpr int kFirstRowTop = 28;
constexpr int kIconSize = 28;

struct RowFace {
  QColor top, bottom, border, text;
  qreal offset = 0;  // content shift of the pressed state
};

// Normal, hover, pressed, disabled.
const std::array<RowFace, 4> kRowFaces = {{
    {QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), QColor(0xD5, 0xDC, 0xE6)},
    {QColor(0x32, 0x3D, 0x50), QColor(0x29, 0x33, 0x43), QColor(0x1F, 0x8B, 0xFF), Qt::white},
    {QColor(0x1A, 0x20, 0x29), QColor(0x1E, 0x25, 0x30), QColor(0x1F, 0x8B, 0xFF), QColor(0x6A, 0xB6, 0xFF), 1},
    {QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), QColor(0x4A, 0x54, 0x62)},
}};

// Draws one cell at the painter's origin. A face with a transparent top gets neither fill nor
// outline, so normal and disabled rows show the bare panel.
void DrawRow(QPainter& p, const RowFace& face, const QImage& icon, const QString& name, bool dim) {
  QPainterPath shape;
  shape.addRoundedRect(QRectF(2.5, 2.5, kRowWidth - 5, kRowHeight - 5), 6, 6);
  if (face.top.alpha() > 0) {
    QLinearGradient fill(0, 0, 0, kRowHeight);
    fill.setColorAt(0, face.top);
    fill.setColorAt(1, face.bottom);
    p.fillPath(shape, fill);
    p.setPen(QPen(face.border, 1));
    p.drawPath(shape);
  }
  // (40 - 28) / 2 - 0.5 is 5.5, and 6.5 when pressed. The 32 pixel icon is scaled down to 28 when
  // it is drawn.
  const qreal iconTop = (kRowHeight - kIconSize) / 2.0 - 0.5 + face.offset;
  if (dim) p.setOpacity(0.35);
  p.drawImage(QRectF(9, iconTop, kIconSize, kIconSize), icon);
  // Back to full opacity, so a disabled row fades its icon and marks its name by colour alone.
  p.setOpacity(1);

  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(12);
  font.setBold(true);
  p.setFont(font);
  p.setPen(face.text);
  const QFontMetricsF metrics(font);
  p.drawText(QPointF(48, std::round(kRowHeight / 2.0 + metrics.capHeight() / 2 + face.offset - 0.5)), name);
}

}  // namespace

QImage EffectsPanel() {
  static const QImage picture =
      RenderSvg(QStringLiteral("effects_panel.svg"), 202, 529).convertToFormat(QImage::Format_RGB32);
  return picture;
}

// Tags outside 0 to 11 give a null image. A strip is built at its first request, and later calls
// return the stored one.
QImage EffectButtonStrip(int tag) {
  static std::array<QImage, kEffectCount> cache;
  if (tag < 0 || tag >= kEffectCount) return {};
  QImage& strip = cache[static_cast<std::size_t>(tag)];
  if (!strip.isNull()) return strip;
  // Tag 3 is cut at y = 28 + 40 * 3 = 148; the crop has to match the place where the panel shows
  // that button.
  const QImage background =
      EffectsPanel().copy(kRowLeft, kFirstRowTop + kRowHeight * tag, kRowWidth, kRowHeight);
  const QImage icon = EffectIcon(tag);
  const QString name = QString::fromLatin1(kEffectNames[static_cast<std::size_t>(tag)]);
  // strip refers to the cache slot, so painting into it fills the cache directly.
  strip = QImage(kRowWidth * 4, kRowHeight, QImage::Format_RGB32);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int column = 0; column < 4; ++column) {
    p.save();
    p.translate(column * kRowWidth, 0);
    p.drawImage(0, 0, background);
    DrawRow(p, kRowFaces[static_cast<std::size_t>(column)], icon, name, column == 3);
    p.restore();
  }
  return strip;
}

}  // namespace tarnwick::app::skin
