/*
 * Runs the conversion dialog: it builds the controls at fixed positions, restores the saved
 * settings when shown, and starts a conversion with the choices of the main window and its own.
 * RunInProgress governs the flow: while it is set the choices are locked, and each way of closing
 * the window only sets CancelRequested. Start is called from the start button's handler and
 * returns with a report; unless the run was refused, the settings are then saved and the dialog
 * closes. Control indices double as format and option numbers, so item order matters throughout.
 */
#include "app/conversion/run_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include <cmath>

#include "app/conversion/gauge.h"
#include "app/conversion/run_host.h"
#include "app/shell/kel_button.h"
#include "app/shell/message_call.h"
#include "app/shell/skin/skin.h"
#include "app/shell/sure_form.h"
#include "app/shell/window_drag.h"
#include "app/shell/window_geometry.h"
#include "conversion/settings_file.h"

namespace tarnwick::app {
namespace {

using conversion::OutputFormat;

const QColor kInactiveCaption(158, 158, 158);
// The chosen destination's caption: the skin's text colour, which reads on
// its dark background as black reads on a light one.
const QColor kActiveCaption(0xE6, 0xEB, 0xF2);

// The option groups share one position and width; only the icon group is taller, as it holds a
// third row.
constexpr int kGroupWidth = 281;
constexpr int kGroupHeight = 57;
constexpr int kIconGroupHeight = 66;

// The position of an item is the number given to OutputFormatFromIndex, so items can't be
// reordered here alone.
const QStringList kFormatItems = {
    QStringLiteral("Animation GIF (*.gif)"),      QStringLiteral("Still GIF (*.gif)"),
    QStringLiteral("JPEG Bitmap (*.jpg)"),        QStringLiteral("Windows Bitmap (*.bmp)"),
    QStringLiteral("Targa Bitmap (*.tga)"),       QStringLiteral("TIFF Bitmap (*.tif)"),
    QStringLiteral("PaintBrush (*.pcx)"),         QStringLiteral("Portable Network Graphics (*.png)"),
    QStringLiteral("Windows Icon (*.ico)")};

// ani_delay1Select reads the first word of an item as the number of seconds, so a new item has to
// begin with its number.
const QStringList kDelayItems = {QStringLiteral("No Time Delay"), QStringLiteral("0.05 Sec."),
                                 QStringLiteral("0.1 Sec."),      QStringLiteral("0.5 Sec."),
                                 QStringLiteral("0.8 Sec."),      QStringLiteral("1 Sec."),
                                 QStringLiteral("2 Sec."),        QStringLiteral("5 Sec.")};

// The dialog uses no layouts, so each label has to be given its size explicitly.
QLabel* MakeLabel(QWidget* parent, int left, int top, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->move(left, top);
  label->adjustSize();
  return label;
}

QRadioButton* MakeRadio(QWidget* parent, int left, int top, const QString& text, bool checked = false) {
  auto* radio = new QRadioButton(text, parent);
  radio->move(left, top);
  radio->adjustSize();
  radio->setChecked(checked);
  return radio;
}

QCheckBox* MakeCheck(QWidget* parent, int left, int top, const QString& text, bool checked) {
  auto* check = new QCheckBox(text, parent);
  check->move(left, top);
  check->adjustSize();
  check->setChecked(checked);
  return check;
}

// The groups lie on top of each other and start hidden; ShowGroupOfFormat reveals the one that
// fits the format.
QGroupBox* MakeGroup(QWidget* parent, const char* name, int height) {
  auto* group = new QGroupBox(QStringLiteral("Setup"), parent);
  group->setObjectName(QLatin1String(name));
  group->setGeometry(TRUN_FORM::kGroupLeft, TRUN_FORM::kGroupTop, kGroupWidth, height);
  group->hide();
  return group;
}

void SetCaptionColor(QRadioButton* radio, const QColor& color) {
  radio->setStyleSheet(QStringLiteral("QRadioButton { color: %1; }").arg(color.name()));
}

// Returns an empty sheet if the resource can't be opened, and the dialog then keeps the standard
// look.
QString LoadStyleSheet() {
  QFile file(QStringLiteral(":/skin/controls.qss"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// A number in its shortest decimal form: 0.05, 0.1, 1, 2.
QString ShortestNumber(double value) { return QString::number(value, 'g', 15); }

}  // namespace

// The converter is built with a reference to the host, so host_ has to be declared before
// converter_ in the class; the declaration order decides which is constructed first.
TRUN_FORM::TRUN_FORM(AppState& state, Tsure_Form& sure_form, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      state_(state),
      sure_form_(sure_form),
      host_(std::make_unique<RunHost>(*this)),
      converter_(std::make_unique<conversion::Converter>(*host_)) {
  setWindowTitle(QStringLiteral("Convert"));
  setFixedSize(kWidth, kHeight);
  setModal(true);
  setStyleSheet(LoadStyleSheet());
  // Loaded before createControls, which puts this picture on the folder button.
  MAIN_BUTTON5 = skin::ButtonStrip(skin::Button::Folder);
  createControls();
  createOptionGroups();

  // FormCreate
  ApplyRoundedRegion(*this);
  RunInProgress = false;
  // The first radio button was checked before its signal was connected, so the rule is applied
  // once by hand.
  ApplyDestinationRule();
}

TRUN_FORM::~TRUN_FORM() = default;

void TRUN_FORM::setGrabPlayer(FlashPlayer* player) { host_->setPlayer(player); }

void TRUN_FORM::createControls() {
  // Created first so that it lies beneath the controls made after it.
  Image1 = new QLabel(this);
  Image1->setGeometry(0, 0, kWidth, kHeight);
  Image1->setPixmap(QPixmap::fromImage(skin::RunDialog()));
  new WindowDragger(*Image1);

  Label1 = MakeLabel(this, 24, 48, QStringLiteral("Destination Folder :"));
  Label1->setObjectName(QStringLiteral("heading"));
  // The object name can bring in other style sheet rules, so the label is measured again after it
  // is set.
  Label1->adjustSize();
  RadioButton1 = new QRadioButton(QStringLiteral("Original Image Folder"), this);
  RadioButton1->setGeometry(32, 68, 153, 17);
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton(QStringLiteral("To Folder "), this);
  RadioButton2->setGeometry(32, 90, 81, 16);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("folder"));
  Edit1->setGeometry(111, 88, 282, 19);
  Edit1->setFrame(false);
  // The line edit has no click signal; eventFilter passes its mouse presses to Edit1Click.
  Edit1->installEventFilter(this);
  openfolderbutton = new TKelButton(this);
  openfolderbutton->setPicture(MAIN_BUTTON5);
  openfolderbutton->move(400, 88);
  openfolderbutton->setToolTip(QStringLiteral("Browse for a folder"));

  Label2 = MakeLabel(this, 24, 116, QStringLiteral("Output Format :"));
  Label2->setObjectName(QStringLiteral("heading"));
  Label2->adjustSize();
  Label3 = MakeLabel(this, 48, 137, QStringLiteral("File Format "));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setGeometry(112, 134, 281, 20);
  ComboBox1->addItems(kFormatItems);
  ComboBox1->setCurrentIndex(0);

  Label4 = MakeLabel(this, 16, 240, QStringLiteral("Current Progress :"));
  Label4->setObjectName(QStringLiteral("heading"));
  Label4->adjustSize();
  Gauge1 = new Gauge(this);
  Gauge1->setGeometry(16, 264, 321, 15);
  Gauge1->setText(QStringLiteral("Progress..."));
  KelButton1 = new TKelButton(this);
  KelButton1->setPicture(skin::ButtonStrip(skin::Button::Start));
  KelButton1->move(355, 228);
  KelButton1->setToolTip(QStringLiteral("Start"));
  KelButton2 = new TKelButton(this);
  KelButton2->setPicture(skin::ButtonStrip(skin::Button::RunClose));
  KelButton2->move(399, 1);
  KelButton2->setToolTip(QStringLiteral("Close"));

  ColorDialog1 = new QColorDialog(this);
  FolderBrowseDlg1 = new QFileDialog(this);
  FolderBrowseDlg1->setFileMode(QFileDialog::Directory);
  FolderBrowseDlg1->setOption(QFileDialog::ShowDirsOnly, true);
  FolderBrowseDlg1->setOption(QFileDialog::DontUseNativeDialog, true);
  FolderBrowseDlg1->setFilter(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
  FolderBrowseDlg1->setWindowTitle(QStringLiteral("Destination Folder"));

  // Switching makes both buttons emit toggled, one with false. Reacting only to true applies the
  // rule once per switch.
  connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) ApplyDestinationRule();
  });
  connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) ApplyDestinationRule();
  });
  connect(openfolderbutton, &TKelButton::clicked, this, &TRUN_FORM::openfolderbuttonClick);
  // activated is emitted for choices by the user only. When FormShow sets the index, FormActivate
  // has to show the matching group itself.
  connect(ComboBox1, &QComboBox::activated, this, &TRUN_FORM::ComboBox1Change);
  connect(KelButton1, &TKelButton::clicked, this, &TRUN_FORM::KelButton1Click);
  connect(KelButton2, &TKelButton::clicked, this, &TRUN_FORM::KelButton2Click);
}

void TRUN_FORM::createOptionGroups() {
  gif_setup = MakeGroup(this, "gif_setup", kGroupHeight);
  Label12 = MakeLabel(gif_setup, 50, 13, QStringLiteral("Time Delay (Sec.):"));
  ani_delay1 = new QComboBox(gif_setup);
  ani_delay1->setGeometry(137, 10, 81, 21);
  ani_delay1->addItems(kDelayItems);
  // Item 2 is "0.1 Sec.", in step with the text the line edit below starts with.
  ani_delay1->setCurrentIndex(2);
  ani_delay = new QLineEdit(QStringLiteral("0.1"), gif_setup);
  ani_delay->setObjectName(QStringLiteral("delay"));
  // The edit covers the text part of the combo box. It ends at x = 198 and the box at 218, which
  // leaves 20 pixels for the arrow.
  ani_delay->setGeometry(139, 12, 59, 17);
  ani_delay->setFrame(false);
  ani_delay->installEventFilter(this);
  // Keeps the edit above the combo box, so that a delay can be typed as well as picked.
  ani_delay->raise();
  Cycle_check = MakeCheck(gif_setup, 225, 11, QStringLiteral("Cycle"), true);
  Label13 = MakeLabel(gif_setup, 31, 36, QStringLiteral("Quality:"));
  RadioButton4 = MakeRadio(gif_setup, 76, 35, QStringLiteral("General"));
  RadioButton5 = MakeRadio(gif_setup, 148, 35, QStringLiteral("Good"), true);
  RadioButton3 = MakeRadio(gif_setup, 210, 35, QStringLiteral("Best"));
  connect(ani_delay1, &QComboBox::activated, this, &TRUN_FORM::ani_delay1Select);

  jpeg_setup = MakeGroup(this, "jpeg_setup", kGroupHeight);
  Label8 = MakeLabel(jpeg_setup, 113, 19, QStringLiteral("Quality :"));
  // One label carries both ends of the scale, with the spaces pushing "High" to the right.
  Label5 = MakeLabel(jpeg_setup, 40, 18, QStringLiteral("Low") + QString(51, u' ') + QStringLiteral("High"));
  Label6 = MakeLabel(jpeg_setup, 17, 36, QStringLiteral("1"));
  Label7 = MakeLabel(jpeg_setup, 248, 36, QStringLiteral("100"));
  jpeg_quality = new QSlider(Qt::Horizontal, jpeg_setup);
  jpeg_quality->setGeometry(32, 37, 209, 12);
  jpeg_quality->setRange(1, 100);
  jpeg_quality->setValue(80);
  jpeg_quality->setPageStep(0);  // a click on the track does not jump
  // Connected after the initial value is set, so the caption gets its first number from
  // FormActivate.
  connect(jpeg_quality, &QSlider::valueChanged, this, &TRUN_FORM::jpeg_qualityChange);

  bmp_setup = MakeGroup(this, "bmp_setup", kGroupHeight);
  bmp_bw = MakeRadio(bmp_setup, 64, 12, QStringLiteral("B/W"));
  bmp_bw1 = MakeRadio(bmp_setup, 144, 12, QStringLiteral("B/W_Dithering"));
  bmp_16 = MakeRadio(bmp_setup, 11, 34, QStringLiteral("16 Color"));
  bmp_256 = MakeRadio(bmp_setup, 88, 34, QStringLiteral("256 Color"));
  bmp_24 = MakeRadio(bmp_setup, 168, 34, QStringLiteral("24-Bit True Color"), true);

  tga_setup = MakeGroup(this, "tga_setup", kGroupHeight);
  tga_comession = MakeCheck(tga_setup, 102, 11, QStringLiteral("Compression"), false);
  tga_bw = MakeRadio(tga_setup, 8, 34, QStringLiteral("Monochrome"));
  tga_256 = MakeRadio(tga_setup, 98, 34, QStringLiteral("256 Color"));
  tga_24 = MakeRadio(tga_setup, 176, 34, QStringLiteral("24-Bit True Color"), true);

  TIF_SETUP = MakeGroup(this, "TIF_SETUP", kGroupHeight);
  Label9 = MakeLabel(TIF_SETUP, 64, 12, QStringLiteral("Compression :"));
  TIF_COMBOBOX1 = new QComboBox(TIF_SETUP);
  TIF_COMBOBOX1->setGeometry(136, 9, 132, 21);
  // The order must match kTiffCompressions in FillDialogChoices.
  TIF_COMBOBOX1->addItems({QStringLiteral("UNCOMPRESSED"), QStringLiteral("LZW"), QStringLiteral("JPEG"),
                           QStringLiteral("ZIP")});
  TIF_COMBOBOX1->setCurrentIndex(0);
  TIF_BW = MakeRadio(TIF_SETUP, 11, 34, QStringLiteral("Monochrome"));
  TIF_256 = MakeRadio(TIF_SETUP, 100, 34, QStringLiteral("256 Color"));
  TIF_24 = MakeRadio(TIF_SETUP, 171, 34, QStringLiteral("24-Bit True Color"), true);

  ICO_SETUP = MakeGroup(this, "ICO_SETUP", kIconGroupHeight);
  ico_tc = MakeCheck(ICO_SETUP, 68, 10, QStringLiteral("TranspColor "), false);
  ico_c = new QFrame(ICO_SETUP);
  ico_c->setGeometry(158, 9, 57, 17);
  ico_c->setCursor(Qt::PointingHandCursor);
  ico_c->setToolTip(QStringLiteral("Transparent colour"));
  // A plain frame has no click signal, so its mouse presses go through eventFilter to
  // ico_cMouseDown.
  ico_c->installEventFilter(this);
  ico_c->setStyleSheet(QStringLiteral("QFrame { background: %1; border: 1px solid #465163; }").arg(swatch_.name()));
  // Radio buttons exclude each other within one parent. The extra frame makes the sizes a set of
  // their own; placed directly in the group, choosing a size would uncheck the colour choice.
  Panel1 = new QFrame(ICO_SETUP);
  Panel1->setGeometry(8, 28, 265, 19);
  Label10 = MakeLabel(Panel1, 5, 3, QStringLiteral("Size :"));
  ico_size_16 = MakeRadio(Panel1, 50, 1, QStringLiteral("16*16"));
  ico_size_32 = MakeRadio(Panel1, 120, 1, QStringLiteral("32*32"), true);
  ico_size_64 = MakeRadio(Panel1, 190, 1, QStringLiteral("64*64"));
  Label11 = MakeLabel(ICO_SETUP, 13, 47, QStringLiteral("Color :"));
  ico_16 = MakeRadio(ICO_SETUP, 58, 46, QStringLiteral("16 Color"));
  ico_256 = MakeRadio(ICO_SETUP, 128, 46, QStringLiteral("256 Color"), true);
  ico_32 = MakeRadio(ICO_SETUP, 198, 46, QStringLiteral("16M Color"));
}

// Returns null for the formats without options. An index that matches no format, such as -1 for no
// selection, is treated as a still GIF and so gives null too.
QGroupBox* TRUN_FORM::GroupOf(int format) const {
  switch (conversion::OutputFormatFromIndex(format).value_or(OutputFormat::StillGif)) {
    case OutputFormat::AnimatedGif:
      return gif_setup;
    case OutputFormat::Jpeg:
      return jpeg_setup;
    case OutputFormat::Bmp:
      return bmp_setup;
    case OutputFormat::Tga:
      return tga_setup;
    case OutputFormat::Tiff:
      return TIF_SETUP;
    case OutputFormat::Ico:
      return ICO_SETUP;
    case OutputFormat::StillGif:
    case OutputFormat::Pcx:
    case OutputFormat::Png:
      break;
  }
  return nullptr;
}

QString TRUN_FORM::SettingsFile() const {
  // No separator is added between the two parts, so one of them has to bring it.
  return state_.ProgramFolder + QString::fromLatin1(conversion::kSettingsFileName);
}

void TRUN_FORM::showEvent(QShowEvent* event) {
  // A spontaneous event comes from the window system, for example when a minimized window is
  // restored. Running the setup then would reload the settings and reset the gauge, even in the
  // middle of a run.
  if (!event->spontaneous()) {
    FormShow();
    FormActivate();
  }
  QDialog::showEvent(event);
}

// Loads the saved choices into the controls. If a radio button changes here, its toggled signal
// updates the captions and the folder field.
void TRUN_FORM::FormShow() {
  const conversion::DialogSettings settings =
      conversion::ReadDialogSettings(SettingsFile().toStdString());
  Edit1->setText(QString::fromStdString(settings.output_dir));
  if (settings.destination == conversion::Destination::Folder) {
    RadioButton2->setChecked(true);
  } else {
    RadioButton1->setChecked(true);
  }
  ComboBox1->setCurrentIndex(conversion::OutputFormatIndex(settings.format));
  // No control shows this value; it is kept so that FillDialogChoices can pass it to the run.
  OptimizeGif = settings.optimize_gif;
}

// Puts the dialog into its idle state after FormShow, whose format index decides which option
// group appears.
void TRUN_FORM::FormActivate() {
  Label8->setText(QStringLiteral("Quality : ") + QString::number(jpeg_quality->value()));
  Label8->adjustSize();
  Gauge1->setMaximum(100);
  Gauge1->setValue(0);
  Gauge1->setText(QString());
  Label4->setText(QStringLiteral("Current Progress :"));
  ShowGroupOfFormat();
  RunInProgress = false;
  LockChoices(false);
  // The callback into the main window may not be set; in that case no bitmap is made and the start
  // button does nothing.
  if (main_choices_) {
    const conversion::ConversionOptions main = main_choices_();
    // Negative sizes are raised to 0 before the picture is created.
    GrabBitmap = Picture(std::max(0, main.output_width), std::max(0, main.output_height), 24);
  }
}

void TRUN_FORM::closeEvent(QCloseEvent* event) {
  // The window system's close request waits for a run like the close button.
  if (RunInProgress) {
    CancelRequested = true;
    // Keeps the window open. The handler that started the run closes it after Start has returned.
    event->ignore();
    return;
  }
  FormClose();
  QDialog::closeEvent(event);
}

// The Escape key arrives here without a close event, so the check for a run is repeated. QDialog's
// own close handling also calls this, so FormClose can run twice for one close, which does no harm
// because it only empties the picture.
void TRUN_FORM::reject() {
  if (RunInProgress) {
    CancelRequested = true;
    return;
  }
  FormClose();
  QDialog::reject();
}

// Replaces the picture with an empty one to give up its pixels; FormActivate creates it anew at
// the next showing.
void TRUN_FORM::FormClose() { GrabBitmap = Picture(); }

// Brings captions, folder field and browse button in line with the chosen destination.
void TRUN_FORM::ApplyDestinationRule() {
  const bool toFolder = RadioButton2->isChecked();
  SetCaptionColor(toFolder ? RadioButton1 : RadioButton2, kInactiveCaption);
  SetCaptionColor(toFolder ? RadioButton2 : RadioButton1, kActiveCaption);
  Edit1->setEnabled(toFolder);
  // Follows setEnabled because a disabled widget does not accept the focus.
  if (toFolder) Edit1->setFocus();
  openfolderbutton->setEnabled(toFolder);
}

void TRUN_FORM::Edit1Click() {
  if (!RadioButton2->isChecked()) return;
  ApplyDestinationRule();
  openfolderbutton->setPicture(MAIN_BUTTON5);
  openfolderbutton->setEnabled(true);
}

void TRUN_FORM::openfolderbuttonClick() {
  const QString start = QDir::rootPath();
  // The dialog object is reused, so the folder and selection left from the last browse are reset
  // first.
  FolderBrowseDlg1->setDirectory(start);
  FolderBrowseDlg1->selectFile(QString());
  QString chosen = start;
  if (FolderBrowseDlg1->exec() == QDialog::Accepted && !FolderBrowseDlg1->selectedFiles().isEmpty())
    chosen = FolderBrowseDlg1->selectedFiles().constFirst();
  // Shown with the platform's separators; FillDialogChoices turns them back for the run.
  Edit1->setText(QDir::toNativeSeparators(chosen));
}

void TRUN_FORM::ComboBox1Change() { ShowGroupOfFormat(); }

void TRUN_FORM::ShowGroupOfFormat() {
  // Everything is hidden first, so a format without a group leaves the area empty.
  for (QGroupBox* group : {gif_setup, jpeg_setup, bmp_setup, tga_setup, TIF_SETUP, ICO_SETUP}) group->hide();
  if (QGroupBox* group = GroupOf(ComboBox1->currentIndex())) {
    group->move(kGroupLeft, kGroupTop);
    group->show();
  }
}

void TRUN_FORM::jpeg_qualityChange(int value) {
  Label8->setText(QStringLiteral("Quality : ") + QString::number(value));
  // The label has to grow with its text, as from "Quality : 9" to "Quality : 100".
  Label8->adjustSize();
}

void TRUN_FORM::ani_delay1Select(int index) {
  const QString item = ani_delay1->itemText(index);
  bool ok = false;
  // "0.05 Sec." gives 0.05. "No Time Delay" gives the word "No", which is not a number, so the
  // delay becomes 0.
  double seconds = item.section(u' ', 0, 0).toDouble(&ok);
  if (!ok || !std::isfinite(seconds)) seconds = 0;
  ani_delay->setText(ShortestNumber(seconds));
  ani_delay->setFocus();
  // With the text selected, typing replaces the picked value at once.
  ani_delay->selectAll();
}

// Returns true if the key may reach the field. Digits, the point and backspace pass, and so do
// keys without printable text, such as arrows or control combinations; a letter is rejected. Only
// single characters are judged, not whether the whole text is a number.
bool TRUN_FORM::ani_delayKeyPress(const QString& typed) const {
  for (const QChar c : typed) {
    if (c == u'\b' || c == u'.' || (c >= u'0' && c <= u'9')) continue;
    if (c.isPrint()) return false;
  }
  return true;
}

void TRUN_FORM::ico_cMouseDown() {
  // The colour can be changed only while transparency is switched on.
  if (!ico_tc->isChecked()) return;
  ColorDialog1->setCurrentColor(colorDialogColor_);
  // If the colour dialog is cancelled, the last accepted colour stays and is shown again below.
  if (ColorDialog1->exec() == QDialog::Accepted) colorDialogColor_ = ColorDialog1->selectedColor();
  swatch_ = colorDialogColor_;
  ico_c->setStyleSheet(QStringLiteral("QFrame { background: %1; border: 1px solid #465163; }").arg(swatch_.name()));
}

// Returning true stops an event. Rejected keys and clicks on the colour field end here, while a
// click in the folder field goes on to the line edit so that it can still place its cursor.
bool TRUN_FORM::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::MouseButtonPress) {
    Edit1Click();
  } else if (watched == ani_delay && event->type() == QEvent::KeyPress) {
    if (!ani_delayKeyPress(static_cast<QKeyEvent*>(event)->text())) return true;
  } else if (watched == ico_c && event->type() == QEvent::MouseButtonPress) {
    ico_cMouseDown();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TRUN_FORM::LockChoices(bool locked) {
  // The list type is spelled out because the pointers are of different classes. Disabling a group
  // disables the controls inside it. The start and close buttons are left out: start checks
  // RunInProgress itself, and close has to stay usable for cancelling.
  for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, RadioButton2, ComboBox1, gif_setup, jpeg_setup,
                                                   bmp_setup, tga_setup, TIF_SETUP, ICO_SETUP})
    w->setEnabled(!locked);
  // The folder field and its button need both conditions, so unlocking does not enable them while
  // the movie's own folder is the destination.
  Edit1->setEnabled(!locked && RadioButton2->isChecked());
  openfolderbutton->setEnabled(!locked && RadioButton2->isChecked());
}

// Adds this dialog's choices to options that already hold those of the main window. The values of
// every option group are copied, whichever format is selected.
void TRUN_FORM::FillDialogChoices(conversion::ConversionOptions& options) const {
  using imaging::BmpColors;
  using imaging::ColorChoice;
  using imaging::IconColors;
  options.destination =
      RadioButton2->isChecked() ? conversion::Destination::Folder : conversion::Destination::MovieFolder;
  options.folder = QDir::fromNativeSeparators(Edit1->text()).toStdString();
  options.format = conversion::OutputFormatFromIndex(ComboBox1->currentIndex()).value_or(OutputFormat::AnimatedGif);

  // Passed on as typed, without being checked here; KelButton1Click puts the text from the report
  // back into the field.
  options.gif.delay_text = ani_delay->text().toStdString();
  options.gif.cycle = Cycle_check->isChecked();
  options.gif.optimize = OptimizeGif;
  // The last branch doubles as the default, so "Good" needs no test of its own. The colour and
  // size choices below work the same way.
  options.gif.quality = RadioButton3->isChecked()   ? conversion::GifQuality::Best
                        : RadioButton4->isChecked() ? conversion::GifQuality::General
                                                    : conversion::GifQuality::Good;

  imaging::StillOptions& still = options.still;
  still.jpegQuality = jpeg_quality->value();
  still.bmpColors = bmp_bw->isChecked()    ? BmpColors::BlackWhite
                    : bmp_bw1->isChecked() ? BmpColors::BlackWhiteDithered
                    : bmp_16->isChecked()  ? BmpColors::Colors16
                    : bmp_256->isChecked() ? BmpColors::Colors256
                                           : BmpColors::TrueColor;
  still.tgaCompression = tga_comession->isChecked();
  still.tgaColors = tga_bw->isChecked()    ? ColorChoice::Monochrome
                    : tga_256->isChecked() ? ColorChoice::Colors256
                                           : ColorChoice::TrueColor;
  static constexpr imaging::TiffCompression kTiffCompressions[] = {
      imaging::TiffCompression::None, imaging::TiffCompression::Lzw, imaging::TiffCompression::Jpeg,
      imaging::TiffCompression::Zip};
  // The clamp maps an index of -1 for no selection to the uncompressed entry.
  still.tiffCompression = kTiffCompressions[std::clamp(TIF_COMBOBOX1->currentIndex(), 0, 3)];
  still.tiffColors = TIF_BW->isChecked()    ? ColorChoice::Monochrome
                     : TIF_256->isChecked() ? ColorChoice::Colors256
                                            : ColorChoice::TrueColor;
  still.icoTransparent = ico_tc->isChecked();
  still.icoTransparentColor = Rgb{static_cast<std::uint8_t>(swatch_.red()), static_cast<std::uint8_t>(swatch_.green()),
                                  static_cast<std::uint8_t>(swatch_.blue())};
  // 32 is the fallback, in line with the button checked at the start.
  still.icoSize = ico_size_16->isChecked() ? 16 : ico_size_64->isChecked() ? 64 : 32;
  still.icoColors = ico_16->isChecked()   ? IconColors::Colors16
                    : ico_32->isChecked() ? IconColors::TrueColor
                                          : IconColors::Colors256;
}

void TRUN_FORM::ShowProgress(int value, int maximum, const QString& text) {
  // The maximum goes first because setValue clamps to it: raising the maximum from 100 to 500
  // after setting 300 would leave the gauge at 100.
  Gauge1->setMaximum(maximum);
  Gauge1->setValue(value);
  Gauge1->setText(text);
}

void TRUN_FORM::KelButton1Click() {
  // The start button stays enabled during a run, so a second click is turned away here.
  if (RunInProgress || !main_choices_) return;
  conversion::ConversionOptions options = main_choices_();
  FillDialogChoices(options);
  // Set before Start, so that a close request handled while it runs becomes a cancel request.
  RunInProgress = true;
  LockChoices(true);
  last_report_ = converter_->Start(options);
  RunInProgress = false;
  LockChoices(false);
  using conversion::RunOutcome;
  // Nothing was converted in these cases, so the dialog stays open with its choices and the
  // settings are not saved.
  if (last_report_.outcome == RunOutcome::Refused || last_report_.outcome == RunOutcome::AlreadyRunning) return;
  if (!last_report_.delay_text.empty()) ani_delay->setText(QString::fromStdString(last_report_.delay_text));
  SaveSettings();
  // Works only because RunInProgress was cleared above; closeEvent would otherwise ignore the
  // request.
  close();
}

// During a run this button acts as cancel and the dialog stays until Start has returned; otherwise
// it closes the dialog.
void TRUN_FORM::KelButton2Click() {
  if (RunInProgress) {
    CancelRequested = true;
    return;
  }
  close();
}

void TRUN_FORM::SaveSettings() {
  conversion::DialogSettings settings;
  // Saved exactly as shown, so FormShow can put it back without converting separators.
  settings.output_dir = Edit1->text().toStdString();
  settings.destination =
      RadioButton2->isChecked() ? conversion::Destination::Folder : conversion::Destination::MovieFolder;
  settings.format = conversion::OutputFormatFromIndex(ComboBox1->currentIndex()).value_or(OutputFormat::AnimatedGif);
  try {
    conversion::WriteDialogSettings(SettingsFile().toStdString(), settings);
  } catch (const std::exception& error) {
    // A failed write is only reported, and the caller goes on to close the dialog.
    ShowMessage(sure_form_, *this, MessageKind::Notice, QString::fromStdString(error.what()));
  }
}

}  // namespace tarnwick::app
