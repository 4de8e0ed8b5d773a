/*
 * Draws a progress bar from two skin images with an optional centred text. The setters store their
 * value and request a repaint, which works out the filled width anew.
 */
#include "app/conversion/gauge.h"

#include <QPainter>

#include <algorithm>

#include "app/shell/skin/skin.h"

namespace tarnwick::app {

Gauge::Gauge(QWidget* parent) : QWidget(parent) {}

void Gauge::setMaximum(int maximum) {
  maximum_ = std::max(0, maximum);
  update();
}

void Gauge::setValue(int value) {
  // Clamps to the maximum in force now, so a new maximum must be set first.
  value_ = std::clamp(value, 0, maximum_);
  update();
}

void Gauge::setText(const QString& text) {
  text_ = text;
  update();
}

int Gauge::filledWidth() const {
  if (maximum_ <= 0) return 0;
  // Widened before multiplying to avoid overflow; 50 of 100 at width 321 fills 160 columns.
  return static_cast<int>(static_cast<long long>(width()) * value_ / maximum_);
}

void Gauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, skin::GaugeGroove());
  const int filled = filledWidth();
  if (filled > 0) p.drawImage(QPoint(0, 0), skin::GaugeFill(), QRect(0, 0, filled, height()));
  if (text_.isEmpty()) return;
  QFont font = p.font();
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(0xF2, 0xF5, 0xF9));
  p.drawText(rect(), Qt::AlignCenter, text_);
}

}  // namespace tarnwick::app
