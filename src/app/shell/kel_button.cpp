/*
 * Paints a button from a strip of four equal columns and turns mouse events into pictures and
 * signals. Handlers pick a column, draw() stores it in shown_ and sets drawnDirectly_, and the
 * next paintEvent() shows it and clears the flag; a paint without the flag falls back to the
 * normal or disabled column. With ani_ on, entering and leaving set a direction and start timer_,
 * and fadeStep() moves alpha_ between 0 (normal) and 255 (hover).
 */
#include "app/shell/kel_button.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "app/shell/fade_blend.h"

namespace tarnwick::app {

TKelButton::TKelButton(QWidget* parent) : QWidget(parent) {
  resize(105, 105);
  timer_.setInterval(kFadeInterval);
  connect(&timer_, &QTimer::timeout, this, &TKelButton::fadeStep);
}

void TKelButton::setPicture(const QImage& strip) {
  strip_ = strip.convertToFormat(QImage::Format_RGB32);
  if (strip_.width() > 0 && strip_.height() > 0) {
    // Integer division: a strip 422 pixels wide gives columns of 105 and leaves the last 2 pixels
    // unused. An empty strip keeps the former size and ani_ value.
    resize(strip_.width() / 4, strip_.height());
    ani_ = true;
  }
  drawnDirectly_ = false;
  update();
}

void TKelButton::setMYText(const QString& text) {
  text_ = text;
  drawnDirectly_ = false;
  update();
}

void TKelButton::setMYTextColor(const QColor& color) {
  textColor_ = color;
  drawnDirectly_ = false;
  update();
}

QImage TKelButton::column(Column c) const {
  if (strip_.isNull()) return {};
  const int w = strip_.width() / 4;
  return strip_.copy(c * w, 0, w, strip_.height());
}

void TKelButton::draw(const QImage& picture) {
  if (picture.isNull()) return;
  shown_ = picture;
  drawnDirectly_ = true;
  update();
}

void TKelButton::paintCaption(QImage& picture) const {
  if (text_.isEmpty() || picture.isNull()) return;
  QPainter p(&picture);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setBold(true);
  font.setPixelSize(18);
  p.setFont(font);
  p.setPen(textColor_);
  const QFontMetrics metrics(font);
  // With a width of 105 and a caption 60 pixels wide, x is 52 - 30 - 20 = 2. drawText() takes the
  // baseline, so adding the ascent puts the top of the text 9 pixels down.
  const int x = width() / 2 - metrics.horizontalAdvance(text_) / 2 - 20;
  p.drawText(x, 9 + metrics.ascent(), text_);
}

void TKelButton::drawCaption() {
  if (text_.isEmpty() || shown_.isNull()) return;
  paintCaption(shown_);
  drawnDirectly_ = true;
  update();
}

void TKelButton::paintEvent(QPaintEvent*) {
  // A repaint the system asks for shows the resting picture, even while the
  // mouse is over the button.
  if (!drawnDirectly_) {
    shown_ = column(isEnabled() ? Normal : Disabled);
    paintCaption(shown_);
  }
  drawnDirectly_ = false;
  if (shown_.isNull()) return;
  QPainter p(this);
  p.drawImage(0, 0, shown_);
}

void TKelButton::enterEvent(QEnterEvent* event) {
  if (ani_ && isEnabled()) {
    fadingIn_ = true;
    fadingOut_ = false;
    timer_.start();
  } else if (isEnabled()) {
    draw(column(Hover));
  }
  drawCaption();
  QWidget::enterEvent(event);
  emit mouseEntered();
}

void TKelButton::leaveEvent(QEvent* event) {
  if (ani_ && isEnabled()) {
    // Only the direction flips; alpha_ stays, so leaving during a fade-in at 100 fades back from
    // 100 without a jump.
    fadingOut_ = true;
    fadingIn_ = false;
    timer_.start();
  } else if (isEnabled()) {
    draw(column(Normal));
  }
  drawCaption();
  QWidget::leaveEvent(event);
  emit mouseLeft();
}

void TKelButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    stopFade();
    // Counts as fully hovered from here, so a later leave fades out from the hover picture that
    // the release draws.
    alpha_ = 255;
    draw(column(Pressed));
    drawCaption();
  }
  QWidget::mousePressEvent(event);
}

void TKelButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    stopFade();
    draw(column(Hover));
    drawCaption();
    if (rect().contains(event->position().toPoint())) emit clicked();
  }
  QWidget::mouseReleaseEvent(event);
}

void TKelButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // A button disabled half-way through a fade rests on its disabled picture.
    if (!isEnabled()) stopFade();
    drawnDirectly_ = false;
    update();
  }
  QWidget::changeEvent(event);
}

void TKelButton::stopFade() {
  timer_.stop();
  fadingIn_ = false;
  fadingOut_ = false;
}

void TKelButton::fadeStep() {
  const QImage normal = column(Normal);
  const QImage hover = column(Hover);
  if (fadingIn_ || fadingOut_) {
    draw(BlendTowards(normal, hover, alpha_));
    alpha_ += fadingIn_ ? kFadeStep : -kFadeStep;
  }
  // A full fade-in blends at 0, 10 and so on to 250; the step to 260 passes the end, so alpha_
  // becomes 255 and the plain hover picture is drawn. Fading out from 255 reaches 5, then -5,
  // which becomes 0.
  if (alpha_ < 0 || alpha_ > 255) {
    if (fadingIn_) {
      alpha_ = 255;
      draw(hover);
    } else if (fadingOut_) {
      alpha_ = 0;
      draw(normal);
    }
    stopFade();
  }
}

}  // namespace tarnwick::app
