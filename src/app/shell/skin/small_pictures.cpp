// The position bar, its fill column and the work-area markers.

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/shell/skin/skin.h"
#include "app/shell/skin/skin_internal.h"

namespace tarnwick::app::skin {
namespace {

const QColor kTeal(0x19, 0xC3, 0xB1);
const QColor kBlue(0x1F, 0x8B, 0xFF);

// The groove's track: x 6 .. 212 holds the fill columns.
constexpr int kTrackTop = 5;
constexpr int kTrackHeight = 5;

QImage BarBackground(int width) { return MainWindowBase().copy(274, 427, width, 15); }

}  // namespace

QImage BarGroove() {
  static const QImage picture = [] {
    QImage image = BarBackground(219);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(3.5, kTrackTop - 0.5, 212, kTrackHeight + 1), 3, 3);
    p.fillPath(track, QColor(0x0E, 0x11, 0x16));
    p.setPen(QPen(QColor(0x33, 0x3C, 0x4A), 1));
    p.drawPath(track);
    // Small caps at both ends mark the first and the last frame.
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(1, 3, 3, 9), 1.2, 1.2);
    p.drawRoundedRect(QRectF(215, 3, 3, 9), 1.2, 1.2);
    return image;
  }();
  return picture;
}

QImage BarFill() {
  static const QImage picture = [] {
    QImage image = BarBackground(1);
    QLinearGradient fill(0, kTrackTop, 0, kTrackTop + kTrackHeight);
    fill.setColorAt(0, QColor(0x6A, 0xB6, 0xFF));
    fill.setColorAt(1, QColor(0x0B, 0x6B, 0xE0));
    QPainter p(&image);
    p.fillRect(QRect(0, kTrackTop, 1, kTrackHeight), fill);
    return image;
  }();
  return picture;
}

namespace {

// A marker flag: a rounded head with a tip down to the bar at one edge.
QImage Marker(bool tipOnRight, const QColor& color, int left) {
  QImage image = MainWindowBase().copy(left, 408, 11, 18);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath head;
  head.addRoundedRect(QRectF(0.5, 0.5, 10, 10), 2.5, 2.5);
  QPainterPath tip;
  const qreal edge = tipOnRight ? 10.5 : 0.5;
  const qreal inner = tipOnRight ? 2.5 : 8.5;
  tip.moveTo(edge, 6);
  tip.lineTo(edge, 17.5);
  tip.lineTo(inner, 9);
  tip.closeSubpath();
  QLinearGradient fill(0, 0, 0, 18);
  fill.setColorAt(0, color.lighter(130));
  fill.setColorAt(1, color);
  p.fillPath(head.united(tip), fill);
  p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
  p.drawLine(QPointF(3.5, 5.5), QPointF(7.5, 5.5));
  return image;
}

}  // namespace

QImage StartMarker() {
  static const QImage picture = Marker(true, kTeal, 274);
  return picture;
}

QImage EndMarker() {
  static const QImage picture = Marker(false, kBlue, 481);
  return picture;
}

QImage WorkBar() {
  static const QImage picture = [] {
    QImage image = MainWindowBase().copy(285, 415, 195, 4);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 195, 0);
    fill.setColorAt(0, kTeal);
    fill.setColorAt(1, kBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0, 0.5, 195, 3), 1.5, 1.5);
    return image;
  }();
  return picture;
}

}  // namespace tarnwick::app::skin

namespace tarnwick::app::skin {
namespace {

// The gauge drawn over the dialog's background: a rounded track, empty or
// filled from end to end; the gauge widget shows the fill up to its value.
QImage Gauge(bool filled) {
  QImage image = RunDialog().copy(16, 264, 321, 15);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath track;
  track.addRoundedRect(QRectF(0.5, 0.5, 320, 14), 4, 4);
  if (filled) {
    QLinearGradient fill(0, 0, 321, 0);
    fill.setColorAt(0, kTeal);
    fill.setColorAt(1, kBlue);
    p.fillPath(track, fill);
    QLinearGradient shine(0, 0, 0, 15);
    shine.setColorAt(0, QColor(255, 255, 255, 70));
    shine.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.fillPath(track, shine);
    p.setPen(QPen(QColor(0x0A, 0x5F, 0xCB), 1));
  } else {
    p.fillPath(track, QColor(0x0E, 0x11, 0x16));
    p.setPen(QPen(QColor(0x33, 0x3C, 0x4A), 1));
  }
  p.drawPath(track);
  return image;
}

}  // namespace

QImage GaugeGroove() {
  static const QImage picture = Gauge(false);
  return picture;
}

QImage GaugeFill() {
  static const QImage picture = Gauge(true);
  return picture;
}

}  // namespace tarnwick::app::skin
