/*
 * Shows a modal message box and reports the user's answer through the Message record of the shared
 * AppState. The caller sets Kind and Text before showing it; showEvent() clears the old answer,
 * lays out the buttons for that kind and sets the text. A click on one of them runs answer(),
 * which updates the record and closes the dialog. The result has to be read from the record, since
 * all four answers close with QDialog::Accepted.
 */
#include "app/shell/sure_form.h"

#include <QLabel>

#include "app/shell/kel_button.h"
#include "app/shell/kel_image.h"
#include "app/shell/skin/skin.h"
#include "app/shell/window_drag.h"
#include "app/shell/window_geometry.h"

namespace tarnwick::app {
namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 29;

// Rows of the dialog-button strip that hold each answer's faces.
constexpr int kOkRow = 2;
constexpr int kCancelRow = 3;
constexpr int kYesAllRow = 6;
constexpr int kNoRow = 7;

// The pair is replaced first; the other way round, each \r\n would become two line breaks.
QString DisplayedText(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

}  // namespace

Tsure_Form::Tsure_Form(AppState& state, const QImage& dialogButtons, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state) {
  setFixedSize(kWidth, kHeight);
  setModal(true);

  Image1 = new QLabel(this);
  Image1->setGeometry(0, 0, kWidth, kHeight);
  Image1->setPixmap(QPixmap::fromImage(skin::MessageDialog()));
  new WindowDragger(*Image1);

  Label1 = new QLabel(this);
  Label1->move(56, 70);
  QFont font = Label1->font();
  font.setPixelSize(12);
  Label1->setFont(font);
  Label1->setStyleSheet(QStringLiteral("color: #E6EBF2; background: transparent;"));
  Label1->setObjectName(QStringLiteral("message"));

  KelButton2 = new TKelButton(this);
  KelButton2->setPicture(skin::ButtonStrip(skin::Button::Close));
  KelButton2->setGeometry(306, 1, 45, 19);
  KelButton2->setToolTip(QStringLiteral("Close"));
  // Leaves the record as showEvent() cleared it, so Accepted and Cancelled both stay false; the
  // Cancel button sets Cancelled.
  connect(KelButton2, &TKelButton::clicked, this, [this] { done(QDialog::Rejected); });

  OK_button = makeButton(Ok, dialogButtons, kOkRow);
  YESALL_button = makeButton(YesAll, dialogButtons, kYesAllRow);
  NO_button = makeButton(No, dialogButtons, kNoRow);
  cancel_button = makeButton(Cancel, dialogButtons, kCancelRow);

  ApplyRoundedRegion(*this);
}

// Cuts the normal, hover and pressed cells of one row, for row 6 at y = 174 and x = 0, 75 and 150.
// faces refers to an element of the member faces_, so the lambdas can use it after this method
// returns.
TKelImage* Tsure_Form::makeButton(Answer which, const QImage& strip, int row) {
  const int y = row * kButtonHeight;
  Faces& faces = faces_[which];
  faces.normal = strip.copy(0, y, kButtonWidth, kButtonHeight);
  faces.hover = strip.copy(kButtonWidth, y, kButtonWidth, kButtonHeight);
  faces.pressed = strip.copy(2 * kButtonWidth, y, kButtonWidth, kButtonHeight);

  auto* button = new TKelImage(this);
  button->resize(kButtonWidth, kButtonHeight);
  button->setPicture(faces.normal);
  button->setCursor(Qt::PointingHandCursor);
  connect(button, &TKelImage::mouseEntered, this, [button, &faces] { button->setPicture(faces.hover); });
  connect(button, &TKelImage::mouseLeft, this, [button, &faces] { button->setPicture(faces.normal); });
  connect(button, &TKelImage::mousePressed, this, [button, &faces](Qt::MouseButton b) {
    if (b != Qt::RightButton) button->setPicture(faces.pressed);
  });
  connect(button, &TKelImage::mouseReleased, this, [this, button, &faces, which](Qt::MouseButton b) {
    if (b == Qt::RightButton) return;
    button->setPicture(faces.hover);
    answer(which);
  });
  return button;
}

void Tsure_Form::answer(Answer which) {
  switch (which) {
    case Ok:
      state_.Message.Accepted = true;
      break;
    case YesAll:
      state_.Message.Accepted = true;
      state_.Message.YesToAll = true;
      break;
    case No:
      state_.Message.Accepted = false;
      break;
    case Cancel:
      state_.Message.Accepted = false;
      state_.Message.Cancelled = true;
      break;
  }
  done(QDialog::Accepted);
}

void Tsure_Form::showEvent(QShowEvent* event) {
  state_.Message.Accepted = false;
  state_.Message.YesToAll = false;
  state_.Message.Cancelled = false;

  // The order must follow the Answer values, because makeButton() stored the faces under them.
  TKelImage* buttons[] = {OK_button, YESALL_button, NO_button, cancel_button};
  for (int i = 0; i < 4; ++i) {
    // A click leaves the button on its hover face, so the normal one is put back for the next
    // showing.
    buttons[i]->setPicture(faces_[i].normal);
    buttons[i]->hide();
  }
  const auto place = [](TKelImage* button, int left) {
    button->move(left, kButtonTop);
    button->show();
  };
  switch (state_.Message.Kind) {
    case MessageKind::Confirm:
      // 96 to 171 and 192 to 267 leave 96 pixels free on each side of the 363 pixel background.
      place(OK_button, 96);
      place(cancel_button, 192);
      break;
    case MessageKind::Notice:
      place(OK_button, 142);
      break;
    case MessageKind::OverwriteQuery:
      // Steps of 75 equal the button width, so the four buttons stand edge to edge from 32 to 332.
      place(OK_button, 32);
      place(YESALL_button, 107);
      place(NO_button, 182);
      place(cancel_button, 257);
      break;
  }
  Label1->setText(DisplayedText(state_.Message.Text));
  Label1->adjustSize();
  QDialog::showEvent(event);
}

}  // namespace tarnwick::app
