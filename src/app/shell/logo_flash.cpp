/*
 * Runs a frameless, modal splash whose opacity is driven by two timers. Timer1 moves level_ up or
 * down according to fadingOut_ and applies it, while Timer2 times the hold and then switches the
 * direction. A press or release on the picture moves the sequence on early.
 */
#include "app/shell/logo_flash.h"

#include <QEvent>
#include <QLabel>

#include "app/shell/skin/skin.h"

namespace tarnwick::app {

Tlogo_flash::Tlogo_flash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setFixedSize(kWidth, kHeight);
  setModal(true);
  Image1 = new QLabel(this);
  Image1->setGeometry(0, 0, kWidth, kHeight);
  Image1->setPixmap(QPixmap::fromImage(skin::Splash()));
  Image1->installEventFilter(this);

  Timer1.setInterval(kStepInterval);
  Timer2.setInterval(kHoldInterval);
  connect(&Timer1, &QTimer::timeout, this, &Tlogo_flash::Timer1Timer);
  connect(&Timer2, &QTimer::timeout, this, &Tlogo_flash::Timer2Timer);
  applyOpacity(0);
}

void Tlogo_flash::applyOpacity(int value) {
  // Keeps the value within 0 to 255; 51, for example, becomes a window opacity of 0.2.
  opacity_ = value & 0xFF;
  setWindowOpacity(opacity_ / 255.0);
}

void Tlogo_flash::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Timer1.start();
  level_ = 0;
  fadingOut_ = false;
}

void Tlogo_flash::Timer1Timer() {
  if (level_ > 255) {
    level_ = 255;
    Timer1.stop();
    Timer2.start();
  }
  applyOpacity(level_);
  level_ += fadingOut_ ? -kFadeOutStep : kFadeInStep;
  // The fade-out reaches 5, then -5, and the negative level ends the dialog.
  if (level_ < 0) {
    Timer1.stop();
    done(QDialog::Accepted);
  }
}

void Tlogo_flash::Timer2Timer() {
  fadingOut_ = true;
  Timer2.stop();
  Timer1.start();
}

void Tlogo_flash::Image1Mouse() {
  // Press and release both arrive here, so one click during the fade-in takes two steps: the press
  // jumps to full opacity and starts the hold, and the release starts the fade-out.
  if (Timer1.isActive() && !fadingOut_) {
    level_ = 255;
    Timer1.stop();
    Timer2.start();
    applyOpacity(255);
  } else if (Timer2.isActive()) {
    fadingOut_ = true;
    Timer2.stop();
    Timer1.start();
  }
}

bool Tlogo_flash::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
    Image1Mouse();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tarnwick::app
