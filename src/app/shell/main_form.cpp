/*
 * Builds the converter's borderless main window, with its controls at fixed pixel positions on one
 * skin picture. The constructor loads the pictures and style sheet, creates the controls, then
 * hands the form and the shared AppState to the output settings and the player. The handlers here
 * serve the window frame and the help, home page, e-mail and about buttons. Closing removes the
 * mouse hook, drops the bar bitmap and releases the player controls before closed() tells the rest
 * of the program.
 */
#include "app/shell/main_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <utility>

#include "app/movie/player_controls.h"
#include "app/settings/output_settings.h"
#include "app/shell/about_form.h"
#include "app/shell/kel_button.h"
#include "app/shell/key_preview.h"
#include "app/shell/links.h"
#include "app/shell/skin/skin.h"
#include "app/shell/window_drag.h"
#include "app/shell/window_geometry.h"

namespace tarnwick::app {
namespace {

// Upper limit shared by the output size and the frame sampling spin boxes.
constexpr int kSpinMaximum = 10000;

TKelButton* MakeButton(QWidget* parent, skin::Button art, int left, int top,
                       const QString& hint = {}) {
  auto* button = new TKelButton(parent);
  // Sets the size as well, one column of the strip, and turns the fade on, so callers give only a
  // position.
  button->setPicture(skin::ButtonStrip(art));
  button->move(left, top);
  if (!hint.isEmpty()) button->setToolTip(hint);
  return button;
}

QLabel* MakeLabel(QWidget* parent, int left, int top, const QString& text,
                  const char* name = nullptr) {
  auto* label = new QLabel(text, parent);
  // The name comes before adjustSize() so that style rules selected by it can count in the
  // measured size. The size fits this text only; a later setText() does not resize the label, as
  // no layout manages it.
  if (name) label->setObjectName(QString::fromLatin1(name));
  label->move(left, top);
  label->adjustSize();
  return label;
}

QSpinBox* MakeSpin(QWidget* parent, const QRect& geometry, int minimum, int value) {
  auto* spin = new QSpinBox(parent);
  spin->setGeometry(geometry);
  // The range comes first because setValue() clamps to the range in force, which is 0 to 99 in a
  // new spin box.
  spin->setRange(minimum, kSpinMaximum);
  spin->setValue(value);
  spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  return spin;
}

QComboBox* MakeCombo(QWidget* parent, const QRect& geometry, const QStringList& items, int index) {
  auto* combo = new QComboBox(parent);
  combo->setGeometry(geometry);
  // The items must be there before the index is set; an empty combo box has nothing to select.
  combo->addItems(items);
  combo->setCurrentIndex(index);
  return combo;
}

// A marker: a borderless panel holding its picture.
QFrame* MakeMarker(QWidget* parent, int left, const QImage& picture, const QString& hint,
                   QLabel*& image) {
  auto* panel = new QFrame(parent);
  panel->setGeometry(left, 408, 11, 18);
  panel->setToolTip(hint);
  // Handed back through the reference, because the form keeps pointers to both the panel and its
  // picture. The label covers the whole panel.
  image = new QLabel(panel);
  image->setGeometry(0, 0, 11, 18);
  image->setPixmap(QPixmap::fromImage(picture));
  return panel;
}

QToolButton* MakeSpeedButton(QWidget* parent, const QRect& geometry, const QString& caption,
                             const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QStringLiteral("speed"));
  button->setGeometry(geometry);
  button->setText(caption);
  button->setToolTip(hint);
  button->setCursor(Qt::DragCopyCursor);
  return button;
}

// A one-line edit with its ":" label on the left.
QLineEdit* MakeFrameEdit(QWidget* parent, int left) {
  auto* edit = new QLineEdit(QStringLiteral("0"), parent);
  edit->setObjectName(QStringLiteral("frameEdit"));
  edit->setGeometry(left, 444, 41, 17);
  auto* colon = new QLabel(QStringLiteral(":"), parent);
  // The colon takes 4 pixels and leaves a gap of 2 before the edit. For the edit at 341 it starts
  // at 335, just right of the speed button, whose last pixel column is 333.
  colon->setGeometry(left - 6, 444, 4, 17);
  return edit;
}

QString LoadStyleSheet() {
  QFile file(QStringLiteral(":/skin/controls.qss"));
  // If the resource cannot be opened, the empty result leaves the window with default styling
  // instead of stopping the start.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

}  // namespace

TForm1::TForm1(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), state_(state) {
  setWindowTitle(QStringLiteral("TARNWICK ANIMATION"));
  setFixedSize(kWidth, kHeight);
  setWindowIcon(skin::AppIcon());
  // Set before the controls exist, so that labels are measured with the styled fonts in
  // createControls().
  setStyleSheet(LoadStyleSheet());

  Image1 = skin::BarGroove();
  Image2 = skin::BarFill();
  main_button3 = skin::DialogButtons();
  for (int i = 0; i < skin::kEffectCount; ++i) ImageList1.append(skin::EffectIcon(i));
  // The control pointers have no initial values, so this must run before OutputSettings and
  // CreatePlayerControls() are given the form.
  createControls();
  Settings = new OutputSettings(*this, state_);

  // FormCreate
  ApplyRoundedRegion(*this);
  mouseHook_.install();
  state_.ProgramFolder = ProgramFolderOf(QCoreApplication::applicationDirPath());
  state_.Area = WorkArea{};
  state_.MovieAspect = 0.0;
  state_.ProportionLock = true;
  state_.EditGuard = false;
  // Same size as the empty bar, but QImage leaves the new pixels undefined, so they have to be
  // painted before they are shown.
  state_.BarBitmap = QImage(Image1.size(), QImage::Format_RGB32);
  // Disabling a button reaches TKelButton::changeEvent(), so its next paint shows the disabled
  // column.
  for (TKelButton* b : {PLAY_BUTTON, PAUSE_BUTTON, STOP_BUTTON, PREV_BUTTON, NEXT_BUTTON, CAP_BUTTON})
    b->setEnabled(false);
  CreatePlayerControls(*this, state_);

  keyPreview_ = new KeyPreview(*this);
}

// The widgets made in createControls() are children of the form and are deleted by Qt. state_ is
// only a reference and must outlive the form.
TForm1::~TForm1() = default;

void TForm1::createControls() {
  // Created first on purpose: later siblings are stacked above earlier ones, so a skin label of
  // full window size made after the controls would cover them.
  MAIN_IMAGE = new QLabel(this);
  MAIN_IMAGE->setGeometry(0, 0, kWidth, kHeight);
  MAIN_IMAGE->setPixmap(QPixmap::fromImage(skin::MainWindow()));
  new WindowDragger(*MAIN_IMAGE);

  MIN_BUTTON = MakeButton(this, skin::Button::Minimize, 704, 2, QStringLiteral("Minimize"));
  EXIT_BUTTON = MakeButton(this, skin::Button::Exit, 731, 2, QStringLiteral("Exit"));

  path = new QLineEdit(QStringLiteral("Click 'Open' button to load your SWF file."), this);
  path->setObjectName(QStringLiteral("path"));
  path->setGeometry(99, 54, 265, 21);
  path->setReadOnly(true);
  path->setFrame(false);
  // A read-only edit swallows typing silently; the filter lets eventFilter() answer it with a hint
  // about the Open button.
  path->installEventFilter(this);
  OPEN_BUTTON = MakeButton(this, skin::Button::Open, 380, 49, QStringLiteral("Open"));

  Panel3 = new QFrame(this);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Panel3->setGeometry(21, 87, 478, 318);

  Panel1 = MakeMarker(this, 274, skin::StartMarker(), QStringLiteral("Start"), Image3);
  Panel2 = MakeMarker(this, 481, skin::EndMarker(), QStringLiteral("End"), Image4);
  work_image = new QLabel(this);
  // Fills the space between the markers: the Start marker ends at 274 + 11 = 285, and 285 + 195 =
  // 480 stops one pixel short of the End marker at 481.
  work_image->setGeometry(285, 415, 195, 4);
  work_image->setPixmap(QPixmap::fromImage(skin::WorkBar()));
  work_image->hide();

  PLAY_BUTTON = MakeButton(this, skin::Button::Play, 26, 419, QStringLiteral("Play"));
  PAUSE_BUTTON = MakeButton(this, skin::Button::Pause, 66, 419, QStringLiteral("Pause"));
  STOP_BUTTON = MakeButton(this, skin::Button::Stop, 106, 419, QStringLiteral("Stop"));
  PREV_BUTTON = MakeButton(this, skin::Button::Previous, 146, 419, QStringLiteral("Previous frame"));
  NEXT_BUTTON = MakeButton(this, skin::Button::Next, 186, 419, QStringLiteral("Next frame"));
  CAP_BUTTON = MakeButton(this, skin::Button::Capture, 226, 419, QStringLiteral("Capture"));

  PaintBox1 = new QWidget(this);
  // Matches the bar pictures, 219 x 15, and starts at the same x as the Start marker in its first
  // position.
  PaintBox1->setGeometry(274, 427, 219, 15);

  SpeedButton1 = MakeSpeedButton(this, {276, 444, 58, 16}, QStringLiteral("StartFrame"),
                                 QStringLiteral("Set Start"));
  SS_EDIT = MakeFrameEdit(this, 341);
  SpeedButton2 = MakeSpeedButton(this, {385, 444, 58, 16}, QStringLiteral("EndFrame"),
                                 QStringLiteral("Set End"));
  ES_EDIT = MakeFrameEdit(this, 449);

  Label4 = MakeLabel(this, 543, 83, QStringLiteral("Size:"));
  size_info = MakeLabel(this, 571, 83, QString(), "info");
  Label3 = MakeLabel(this, 530, 107, QStringLiteral("Aspect:"));
  aspect_info = MakeLabel(this, 571, 107, QString(), "info");
  Label2 = MakeLabel(this, 635, 83, QStringLiteral("Total Frames:"));
  frame_info = MakeLabel(this, 699, 83, QString(), "info");
  Label10 = MakeLabel(this, 645, 107, QStringLiteral("Work Area:"));
  work_info = MakeLabel(this, 699, 107, QString(), "info");
  // A value starts clear of its caption, whatever the font's widths.
  for (auto [caption, value] : {std::pair{Label2, frame_info}, std::pair{Label10, work_info}})
    value->setIndent(std::max(0, caption->geometry().right() + 4 - value->x()));

  Label44 = MakeLabel(this, 518, 161, QStringLiteral("Output Size:"), "heading");
  ComboBox2 = MakeCombo(this, {592, 159, 172, 20},
                        {QStringLiteral("Original Size"), QStringLiteral("User-defined")}, 0);
  Label14 = MakeLabel(this, 592, 194, QStringLiteral("Width:"));
  // Width and height may be 0, unlike the sampling counts below, whose minimum is 1.
  pic_width = MakeSpin(this, {625, 191, 46, 20}, 0, 0);
  Label15 = MakeLabel(this, 680, 194, QStringLiteral("Height:"));
  pic_height = MakeSpin(this, {717, 191, 46, 20}, 0, 0);
  CheckBox5 = new QCheckBox(QStringLiteral("Constrain Proportion"), this);
  CheckBox5->setGeometry(593, 224, 173, 18);
  CheckBox5->setChecked(true);
  Label18 = MakeLabel(this, 515, 252, QStringLiteral("Interpolation Option for resize:"), "compact");
  ComboBox1 = MakeCombo(this, {658, 249, 105, 20},
                        {QStringLiteral("Smooth"), QStringLiteral("Sharpen"), QStringLiteral("Sawtooth")}, 1);

  RadioButton1 = new QRadioButton(QStringLiteral("Automatic detection"), this);
  RadioButton1->setGeometry(513, 310, 119, 17);
  // Both radio buttons have the form as parent, so Qt makes them exclusive. Another radio button
  // placed directly on the form would join the same group.
  RadioButton1->setChecked(true);
  IPS = MakeSpin(this, {532, 330, 40, 20}, 1, 1);
  Label6 = MakeLabel(this, 576, 333, QStringLiteral("frames snatch at a picture."));
  total_info = MakeLabel(this, 633, 311, QStringLiteral(" "), "info");
  RadioButton3 = new QRadioButton(QStringLiteral("Manually"), this);
  RadioButton3->setGeometry(513, 358, 113, 17);
  IPS1 = MakeSpin(this, {532, 378, 40, 20}, 1, 30);
  // Disabled along with its label to match the starting choice, since RadioButton3 is not
  // selected.
  IPS1->setEnabled(false);
  Label1 = MakeLabel(this, 574, 381, QStringLiteral("Total frames."));
  Label1->setEnabled(false);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setGeometry(511, 422, 165, 26);
  effects_Image = new QLabel(this);
  effects_Image->setGeometry(526, 426, 20, 20);
  // Scales whatever picture is set to the 20 x 20 label; the effect icons in ImageList1 are 32 x
  // 32.
  effects_Image->setScaledContents(true);
  effects_Image->setPixmap(QPixmap::fromImage(skin::EffectPlaceholder()));
  Label11 = MakeLabel(this, 567, 429, QStringLiteral("None"), "effect");
  KelButton1 = MakeButton(this, skin::Button::Effects, 680, 422, QStringLiteral("Effects"));

  RUN_BUTTON = MakeButton(this, skin::Button::Run, 649, 474, QStringLiteral("Convert"));
  HELP_BUTTON = MakeButton(this, skin::Button::Help, 7, 496, QStringLiteral("Help"));
  ABOUT_BUTTON = MakeButton(this, skin::Button::About, 79, 496, QStringLiteral("About"));
  HOME_BUTTON = MakeButton(this, skin::Button::Home, 151, 496, QStringLiteral("Home page"));
  EMAIL_BUTTON = MakeButton(this, skin::Button::Email, 223, 496, QStringLiteral("E-mail"));

  connect(MIN_BUTTON, &TKelButton::clicked, this, &TForm1::MIN_BUTTONClick);
  // Goes through close(), so the button runs the same closeEvent() cleanup as any other way of
  // closing the window.
  connect(EXIT_BUTTON, &TKelButton::clicked, this, &QWidget::close);
  connect(HELP_BUTTON, &TKelButton::clicked, this, &TForm1::HELP_BUTTONClick);
  connect(HOME_BUTTON, &TKelButton::clicked, this, &TForm1::HOME_BUTTONClick);
  connect(EMAIL_BUTTON, &TKelButton::clicked, this, &TForm1::EMAIL_BUTTONClick);
  connect(ABOUT_BUTTON, &TKelButton::clicked, this, &TForm1::ABOUT_BUTTONClick);
}

void TForm1::MIN_BUTTONClick() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // The frameless windows are minimized together so that none stays behind on the screen. Hidden
    // ones are skipped, because showMinimized() would make them visible.
    if (window->isVisible()) window->showMinimized();
  }
}

void TForm1::HELP_BUTTONClick() {
  // The file name is appended directly, so ProgramFolder has to end with a separator.
  QDesktopServices::openUrl(QUrl::fromLocalFile(state_.ProgramFolder + QStringLiteral("Tarnwick HELP.html")));
}

void TForm1::HOME_BUTTONClick() { QDesktopServices::openUrl(QUrl(HomePageUrl())); }

void TForm1::EMAIL_BUTTONClick() {
  QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + SupportEmail()));
}

void TForm1::ABOUT_BUTTONClick() {
  // The about window is supplied later through setAboutForm(); until then the button does nothing.
  if (!about_form_) return;
  about_form_->move(CenterOver(frameGeometry(), about_form_->size()));
  about_form_->exec();
}

void TForm1::pathKeyPress() {
  QMessageBox::information(this, QApplication::applicationName(),
                           QStringLiteral("Please click 'Open' button to load your SWF file."));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Keys without text, such as the arrows or Shift, pass on to the edit, so the cursor still
  // moves. Space does not get this far, because KeyPreview filters at application level, ahead of
  // filters on single widgets.
  if (watched == path && event->type() == QEvent::KeyPress &&
      !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
    pathKeyPress();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event) {
  // Runs on each show event, not just the first, so a window that was moved and hidden is placed
  // anew.
  CenterWindowOnScreen(*this);  // FormShow
  QWidget::showEvent(event);
}

void TForm1::FormCloseQuery() {
  // The hook goes first, so its handler gets no more mouse events while the bitmap and the players
  // are being released.
  mouseHook_.remove();
  state_.BarBitmap = QImage();
  ReleasePlayerControls(*this, state_);
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormCloseQuery();
  event->accept();
  // Emitted last, so listeners find the hook removed and the player controls already released.
  emit closed();
}

}  // namespace tarnwick::app
