/*
 * Slides a panel of effect buttons out from the main window's right border and back, and writes
 * the chosen effect into the main window. Each slide step pairs a window position with a mask, so
 * the panel seems to emerge from behind the border. PanelDocked ties the two windows together when
 * either is moved and is off during a slide; sliding_ turns away clicks that arrive while a slide
 * waits between frames.
 */
#include "app/effects/effects_form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPainterPath>
#include <QTimer>

#include "app/effects/effect_names.h"
#include "app/shell/kel_button.h"
#include "app/shell/main_form.h"
#include "app/shell/skin/skin.h"
#include "app/shell/window_drag.h"

namespace tarnwick::app {
namespace {

constexpr int kButtonLeft = 4;
constexpr int kFirstButtonTop = 28;
constexpr int kButtonPitch = 40;

// Clears `flag` for the lifetime of the scope and sets it again after.
class Undocked {
 public:
  explicit Undocked(bool& flag) : flag_(flag) { flag_ = false; }
  // Sets true whatever the value was before, so use it only where the flag is already set, as both
  // docking paths check.
  ~Undocked() { flag_ = true; }
  Undocked(const Undocked&) = delete;
  Undocked& operator=(const Undocked&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// Keeps the columns from `edge` rightwards: with a panel 100 wide and edge 30, a rounded area 70
// wide starting at x 30.
QRegion PanelShape(int edge, QSize panel) {
  if (edge >= panel.width()) {
    // An empty region would lift the shape altogether and show the whole
    // panel; one pixel outside the window shows nothing.
    return QRegion(-1, -1, 1, 1);
  }
  QPainterPath path;
  path.addRoundedRect(QRectF(edge, 0, panel.width() - edge, panel.height()), 4.5, 4.5);
  return QRegion(path.toFillPolygon().toPolygon());
}

TForm3::TForm3(TForm1& main)
    : QWidget(&main, Qt::Tool | Qt::FramelessWindowHint), main_(main) {
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(QStringLiteral("Effects"));
  setFixedSize(kWidth, kHeight);

  Image1 = new QLabel(this);
  Image1->setGeometry(0, 0, kWidth, kHeight);
  Image1->setPixmap(QPixmap::fromImage(skin::EffectsPanel()));
  new WindowDragger(*Image1);  // Image1MouseDown

  for (int tag = 0; tag < static_cast<int>(EffectButtons.size()); ++tag) {
    auto* button = new TKelButton(this);
    button->setPicture(skin::EffectButtonStrip(tag));
    button->setAni(true);
    // Tag 0 sits at y 28 and tag 11 at 28 + 40 * 11 = 468.
    button->move(kButtonLeft, kFirstButtonTop + kButtonPitch * tag);
    button->setToolTip(QString::fromLatin1(kEffectNames[static_cast<std::size_t>(tag)]));
    connect(button, &TKelButton::clicked, this, [this, tag] { KelButton1Click(tag); });
    EffectButtons[static_cast<std::size_t>(tag)] = button;
  }
  // KelButton4 is the close button, so from tag 3 on the member numbers run two ahead of the tags.
  KelButton1 = EffectButtons[0];
  KelButton2 = EffectButtons[1];
  KelButton3 = EffectButtons[2];
  KelButton5 = EffectButtons[3];
  KelButton6 = EffectButtons[4];
  KelButton7 = EffectButtons[5];
  KelButton8 = EffectButtons[6];
  KelButton9 = EffectButtons[7];
  KelButton10 = EffectButtons[8];
  KelButton11 = EffectButtons[9];
  KelButton12 = EffectButtons[10];
  KelButton13 = EffectButtons[11];

  KelButton4 = new TKelButton(this);
  KelButton4->setPicture(skin::PanelCloseStrip());
  KelButton4->setAni(true);
  KelButton4->move(144, 0);
  KelButton4->setToolTip(QStringLiteral("Close"));
  connect(KelButton4, &TKelButton::clicked, this, &TForm3::KelButton4Click);

  // FormCreate
  setShape(0);
  PanelDocked = false;

  connect(main_.KelButton1, &TKelButton::clicked, this, &TForm3::MainKelButton1Click);
  main_.installEventFilter(this);
}

void TForm3::setShape(int edge) {
  edge_ = edge;
  setMask(PanelShape(edge, size()));
  // Redraw now, so that the part just uncovered never shows unpainted.
  if (isVisible()) repaint();
}

void TForm3::showEvent(QShowEvent* event) {
  setShape(kWidth);  // FormShow: invisible until the slide uncovers it
  QWidget::showEvent(event);
}

void TForm3::closeEvent(QCloseEvent* event) {
  // Undoes the disabling done when the panel was opened, whichever way it closes.
  main_.KelButton1->setEnabled(true);  // FormClose
  event->accept();
}

// A nested event loop keeps the windows painting between frames, but also lets clicks in, hence
// the checks of sliding_.
void TForm3::pause() {
  QEventLoop loop;
  QTimer::singleShot(kFramePause, &loop, &QEventLoop::quit);
  loop.exec();
}

void TForm3::MainKelButton1Click() {
  if (sliding_ || isVisible()) return;
  main_.KelButton1->setEnabled(false);
  show();
  // Cleared before the moves below; otherwise moveEvent would drag the main window along.
  PanelDocked = false;
  sliding_ = true;
  int edge = kWidth;
  move(x(), main_.y());
  while (edge > 0) {
    // Moves before uncovering, so the new strip never lies over the main window. With its right
    // border at x 600 and edge 30, the panel starts at 570 and shows from 600.
    move(main_.x() + main_.width() - edge, main_.y());
    setShape(edge);
    emit slideFrame(edge);
    pause();
    edge = std::max(edge - kSlideStep, 0);
  }
  sliding_ = false;
  PanelDocked = true;
}

void TForm3::KelButton1Click(int tag) {
  if (sliding_ || tag < 0 || tag >= static_cast<int>(kEffectNames.size())) return;
  main_.Label11->setText(QString::fromLatin1(kEffectNames[static_cast<std::size_t>(tag)]));
  main_.Label11->adjustSize();
  main_.effects_Image->setPixmap(QPixmap::fromImage(main_.ImageList1.value(tag)));
  slideIn();
}

void TForm3::KelButton4Click() {
  if (sliding_) return;
  slideIn();
}

void TForm3::slideIn() {
  PanelDocked = false;
  sliding_ = true;
  move(x(), main_.y());
  int edge = 0;
  while (edge < kWidth) {
    setShape(edge);
    // Here the mask shrinks before the move, the reverse of the opening slide, for the same
    // reason.
    move(main_.x() + main_.width() - edge, main_.y());
    emit slideFrame(edge);
    pause();
    edge = std::min(edge + kSlideStep, kWidth);
  }
  sliding_ = false;
  PanelDocked = true;
  close();
}

void TForm3::dockToMain() {
  // Keeps the move below from coming back through moveEvent as a move of the main window.
  Undocked undocked(PanelDocked);
  move(main_.x() + main_.width() - kDockOffset, main_.y());
}

void TForm3::dockMainToMe() {
  Undocked undocked(PanelDocked);
  main_.move(x() - main_.width() + kDockOffset, y());
}

void TForm3::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (PanelDocked) dockMainToMe();
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &main_ && event->type() == QEvent::Move && PanelDocked) dockToMain();
  // The event is only observed, so the main window still handles its own move.
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarnwick::app
