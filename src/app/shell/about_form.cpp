/*
 * Builds a frameless, modal about box of fixed size from a background picture, text labels and a
 * close button. The children sit at fixed pixel positions that match the window's size constants.
 * The button ends the dialog through done(), and a click on the web address is caught by the event
 * filter, which opens it in the desktop's browser.
 */
#include "app/shell/about_form.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

#include "app/shell/kel_button.h"
#include "app/shell/links.h"
#include "app/shell/skin/skin.h"
#include "app/shell/window_drag.h"
#include "app/shell/window_geometry.h"

namespace tarnwick::app {
namespace {

QLabel* MakeLabel(QWidget* parent, int left, int top, const QString& text, const QString& color,
                  bool bold = false, bool underline = false) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  // A size in pixels keeps the text in step with the fixed coordinates, whatever the screen's font
  // scaling.
  font.setPixelSize(12);
  font.setBold(bold);
  font.setUnderline(underline);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color));
  label->move(left, top);
  // Comes after the font and style are set, because the fitted size depends on them.
  label->adjustSize();
  return label;
}

}  // namespace

Tabout_form::Tabout_form(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setFixedSize(kWidth, kHeight);
  setModal(true);
  setWindowTitle(QStringLiteral("About Tarnwick"));

  // Created first so that the later siblings stack above it; a background made last would cover
  // them.
  Image1 = new QLabel(this);
  Image1->setGeometry(0, 0, kWidth, kHeight);
  Image1->setPixmap(QPixmap::fromImage(skin::AboutBox()));
  new WindowDragger(*Image1);

  Label6 = MakeLabel(this, 361, 69, VersionText(), QStringLiteral("#0080FF"), true);
  Label4 = MakeLabel(this, 24, 164, QStringLiteral("Learn more information please visit"),
                     QStringLiteral("#000000"));
  Label2 = MakeLabel(this, 24, 180, HomePageUrl(), QStringLiteral("#0080FF"), false, true);
  Label2->setCursor(Qt::PointingHandCursor);
  // QLabel has no clicked signal, so the release is picked up in eventFilter.
  Label2->installEventFilter(this);

  KelButton2 = new TKelButton(this);
  KelButton2->setPicture(skin::ButtonStrip(skin::Button::Close));
  KelButton2->setGeometry(343, 1, 45, 19);
  KelButton2->setToolTip(QStringLiteral("Close"));
  connect(KelButton2, &TKelButton::clicked, this, [this] { done(QDialog::Accepted); });

  ApplyRoundedRegion(*this);
}

bool Tabout_form::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label2 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // The label's text is itself the address opened, so it must remain a complete URL.
    QDesktopServices::openUrl(QUrl(Label2->text()));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tarnwick::app
