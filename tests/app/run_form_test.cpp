// The conversion dialog without a run: its layout, its remembered settings,
// the option groups and their handlers.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/conversion/gauge.h"
#include "app/conversion/run_form.h"
#include "app/shell/app_state.h"
#include "app/shell/kel_button.h"
#include "app/shell/skin/skin.h"
#include "app/shell/sure_form.h"
#include "app/shell/window_geometry.h"
#include "quiet_platform.h"

using namespace tarnwick::app;
namespace conv = tarnwick::conversion;

namespace {

// A dialog whose program folder is a private temporary folder.
struct Fixture {
  // Members are built in this order and destroyed in reverse. The state must exist before the two
  // forms that are handed it, and the temporary folder is removed last, once the forms are gone.
  QTemporaryDir folder;
  AppState state;
  Tsure_Form sure{state, skin::DialogButtons()};
  TRUN_FORM form{state, sure};

  // Runs after both forms are constructed, so the program folder is known at the first showing but
  // not during construction. It carries a trailing slash, while ini() builds the same location
  // from the bare folder path.
  Fixture() { state.ProgramFolder = folder.path() + u'/'; }

  QString ini() const { return folder.path() + QStringLiteral("/Setup.ini"); }
  // WriteOnly truncates, so a call replaces the whole file, and the bytes are flushed when the
  // local QFile closes. A failed QVERIFY returns from this helper alone: the failure is recorded
  // but the calling test goes on.
  void writeIni(const QByteArray& text) const {
    QFile file(ini());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // The marker tells an absent file from an empty one, for which readAll() would return an empty
  // array.
  QByteArray readIni() const {
    QFile file(ini());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // The form takes its settings from Setup.ini when it is shown, so a test that needs a settings
  // file must write it before this call.
  void open() {
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
  }
  // The option groups that are visible.
  QList<QGroupBox*> shownGroups() const {
    // isVisible() is false while a parent is hidden, so the list stays empty until the form is
    // open. Two entries would mean that the group of the former format was not hidden.
    QList<QGroupBox*> shown;
    for (QGroupBox* g : {form.gif_setup, form.jpeg_setup, form.bmp_setup, form.tga_setup, form.TIF_SETUP,
                         form.ICO_SETUP})
      if (g->isVisible()) shown << g;
    return shown;
  }
};

// Closes the next modal dialog of type T with `accept` once it is up.
template <typename T>
void AnswerNextModal(bool accept, const std::function<void(T&)>& before = {}) {
  // Call this before the action that opens the dialog. The action blocks in the dialog's own event
  // loop, and that loop fires the zero timer. The lambda copies `before`, but whatever `before`
  // captures by reference must live until the timer has fired.
  QTimer::singleShot(0, [=] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    // The shot is spent even when no dialog of type T is up, which lets a test show that nothing
    // was opened.
    if (!dialog) return;
    if (before) before(*dialog);
    // QFileDialog declares accept() protected, while QDialog has it public. Calling through the
    // base pointer compiles for both dialog types and still runs the virtual override.
    QDialog* modal = dialog;
    if (accept) {
      modal->accept();
    } else {
      modal->reject();
    }
  });
}

// The greying of a caption is a palette change, so it is read from the WindowText role and not
// from rendered pixels.
QColor CaptionColor(QRadioButton* radio) { return radio->palette().color(QPalette::WindowText); }

}  // namespace

// Qt Test runs the private slots one by one, and a slot whose name ends in _data fills the table
// for the slot of the same name. Tests build their own Fixture, so settings, folder and form state
// do not leak from one to the next.
class RunFormTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs once before the other slots, so the filter is in place before the first form is created.
  void initTestCase() { SilencePlatformWarnings(); }

  void dialogIsABorderlessRoundedPictureWithItsControls() {
    Fixture f;
    QCOMPARE(f.form.size(), QSize(459, 326));
    QVERIFY(f.form.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(f.form.mask(), RoundedWindowRegion(QSize(459, 326)));
    // QImage comparison takes the pixel format into account, and a pixmap may hold its picture in
    // another format than the skin. The expected image is therefore converted to the pixmap's
    // format first.
    QCOMPARE(f.form.Image1->pixmap().toImage(), skin::RunDialog().convertToFormat(f.form.Image1->pixmap().toImage().format()));
    const struct {
      QWidget* control;
      QRect geometry;
    } placed[] = {
        {f.form.RadioButton1, {32, 68, 153, 17}},  {f.form.RadioButton2, {32, 90, 81, 16}},
        {f.form.Edit1, {111, 88, 282, 19}},        {f.form.openfolderbutton, {400, 88, 20, 20}},
        {f.form.ComboBox1, {112, 134, 281, 20}},   {f.form.Gauge1, {16, 264, 321, 15}},
        {f.form.KelButton1, {355, 228, 84, 84}},   {f.form.KelButton2, {399, 1, 45, 19}},
        {f.form.ani_delay1, {137, 10, 81, 21}},    {f.form.ani_delay, {139, 12, 59, 17}},
        {f.form.jpeg_quality, {32, 37, 209, 12}},  {f.form.TIF_COMBOBOX1, {136, 9, 132, 21}},
        {f.form.ico_c, {158, 9, 57, 17}},          {f.form.Panel1, {8, 28, 265, 19}},
    };
    // geometry() is relative to the control's parent, so these rectangles do not share one origin.
    for (const auto& p : placed) QCOMPARE(p.control->geometry(), p.geometry);
    const struct {
      QWidget* control;
      QPoint at;
    } labels[] = {{f.form.Label1, {24, 48}},     {f.form.Label2, {24, 116}},  {f.form.Label3, {48, 137}},
                  {f.form.Label4, {16, 240}},    {f.form.Label12, {50, 13}},  {f.form.Cycle_check, {225, 11}},
                  {f.form.RadioButton4, {76, 35}}, {f.form.RadioButton5, {148, 35}},
                  {f.form.RadioButton3, {210, 35}}, {f.form.bmp_bw1, {144, 12}}, {f.form.tga_24, {176, 34}},
                  {f.form.TIF_24, {171, 34}},    {f.form.ico_tc, {68, 10}},   {f.form.Label11, {13, 47}}};
    for (const auto& l : labels) QCOMPARE(l.control->pos(), l.at);
    QCOMPARE(f.form.Label1->text(), QStringLiteral("Destination Folder :"));
    QCOMPARE(f.form.RadioButton2->text(), QStringLiteral("To Folder "));
    // One label carries both ends of the scale, held apart by exactly 51 spaces.
    QCOMPARE(f.form.Label5->text(), QStringLiteral("Low") + QString(51, u' ') + QStringLiteral("High"));
    QCOMPARE(f.form.ico_tc->text(), QStringLiteral("TranspColor "));
    // The button holds the whole 80 x 20 strip as its picture, although the button itself is 20 x
    // 20.
    QCOMPARE(f.form.openfolderbutton->picture(), f.form.MAIN_BUTTON5);
    QCOMPARE(f.form.MAIN_BUTTON5.size(), QSize(80, 20));
    QCOMPARE(f.form.Gauge1->text(), QStringLiteral("Progress..."));

    // The order is part of the contract: the list index is the number kept as OutputFormat in
    // Setup.ini and passed to GroupOf(). Index 5, for example, must stay TIFF, or existing
    // settings files would select another format.
    QStringList formats;
    for (int i = 0; i < f.form.ComboBox1->count(); ++i) formats << f.form.ComboBox1->itemText(i);
    QCOMPARE(formats, (QStringList{"Animation GIF (*.gif)", "Still GIF (*.gif)", "JPEG Bitmap (*.jpg)",
                                   "Windows Bitmap (*.bmp)", "Targa Bitmap (*.tga)", "TIFF Bitmap (*.tif)",
                                   "PaintBrush (*.pcx)", "Portable Network Graphics (*.png)",
                                   "Windows Icon (*.ico)"}));
    // Initial option states.
    QCOMPARE(f.form.ani_delay1->currentIndex(), 2);
    // The text agrees with entry 2 of the delay list, which writes 0.1 when picked.
    QCOMPARE(f.form.ani_delay->text(), QStringLiteral("0.1"));
    QVERIFY(f.form.Cycle_check->isChecked());
    QVERIFY(f.form.RadioButton5->isChecked());
    QCOMPARE(f.form.jpeg_quality->value(), 80);
    QCOMPARE(f.form.jpeg_quality->minimum(), 1);
    QCOMPARE(f.form.jpeg_quality->maximum(), 100);
    QVERIFY(f.form.bmp_24->isChecked() && f.form.tga_24->isChecked() && f.form.TIF_24->isChecked());
    QVERIFY(!f.form.tga_comession->isChecked());
    QVERIFY(f.form.ico_size_32->isChecked() && f.form.ico_256->isChecked());
    QCOMPARE(f.form.swatchColor(), QColor(Qt::white));
    QCOMPARE(f.form.ICO_SETUP->size(), QSize(281, 66));
    QCOMPARE(f.form.TIF_SETUP->size(), QSize(281, 57));
  }

  // Covers a missing file and a file that has the section but no keys. Both must lead to the same
  // defaults: the movie folder, an empty folder name and format 0.
  void firstUseWithoutSettingsFile() {
    for (const QByteArray& ini : {QByteArray(), QByteArray("[Setup]\r\n")}) {
      Fixture f;
      // The null array stands for "no file", so isNull() decides whether one is written.
      if (!ini.isNull()) f.writeIni(ini);
      f.form.RadioButton2->setChecked(true);  // left from an earlier opening
      // Set to 5 before opening so that the expected 0 can come just from the showing, not from a
      // list that was never touched.
      f.form.ComboBox1->setCurrentIndex(5);
      f.open();
      QVERIFY(f.form.RadioButton1->isChecked());
      QCOMPARE(f.form.Edit1->text(), QString());
      QVERIFY(!f.form.Edit1->isEnabled());
      QCOMPARE(f.form.ComboBox1->currentIndex(), 0);
      QCOMPARE(f.shownGroups(), QList<QGroupBox*>{f.form.gif_setup});
      QCOMPARE(f.form.gif_setup->pos(), QPoint(112, 158));
    }
  }

  void settingsFileIsReadAtEveryShowing_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("toFolder");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("format");
    QTest::newRow("to folder, TIFF") << QByteArray("[Setup]\nOutputDir=/tmp/out\nOutputOption=1\nOutputFormat=5\n")
                                     << true << "/tmp/out" << 5;
    // OutputOption is tested against 0, not against 1, so 7 selects the folder too. Format 8 is
    // the highest valid index.
    QTest::newRow("any option but 0 is a folder")
        << QByteArray("[Setup]\nOutputDir=x\nOutputOption=7\nOutputFormat=8\n") << true << "x" << 8;
    QTest::newRow("movie folder, PNG") << QByteArray("[Setup]\nOutputDir=/a b\nOutputOption=0\nOutputFormat=7\n")
                                       << false << "/a b" << 7;
    // This row and the next leave out OutputDir and OutputOption, which gives an empty folder name
    // and the movie folder. An unusable format falls back to 0.
    QTest::newRow("format not a number") << QByteArray("[Setup]\nOutputFormat=abc\n") << false << "" << 0;
    // The list has nine formats, 0 to 8, so 9 is the first number past the end.
    QTest::newRow("format out of range") << QByteArray("[Setup]\nOutputFormat=9\n") << false << "" << 0;
  }
  void settingsFileIsReadAtEveryShowing() {
    QFETCH(QByteArray, ini);
    QFETCH(bool, toFolder);
    QFETCH(QString, folder);
    QFETCH(int, format);
    Fixture f;
    // Opened once with no file and hidden again before the file is written. Values read just at
    // construction or at the first showing would fail the checks below.
    f.open();
    f.form.hide();
    f.writeIni(ini);
    f.open();
    QCOMPARE(f.form.RadioButton2->isChecked(), toFolder);
    QCOMPARE(f.form.Edit1->text(), folder);
    QCOMPARE(f.form.Edit1->isEnabled(), toFolder);
    QCOMPARE(f.form.ComboBox1->currentIndex(), format);
    // GroupOf() gives null for a format without options. The PNG row, format 7, therefore expects
    // no visible group, and the TIFF row, format 5, expects one.
    QCOMPARE(f.shownGroups().size(), f.form.GroupOf(format) ? 1 : 0);
  }

  void everyOpeningResetsTheGaugeAndShowsTheFormatsGroup() {
    Fixture f;
    f.open();
    // Leaves the traces of a run behind: without the reset, the gauge would still show this value,
    // maximum and text at the next opening.
    f.form.ShowProgress(3, 10, QStringLiteral("27 %"));
    f.form.jpeg_quality->setValue(55);
    f.form.hide();
    f.open();
    QCOMPARE(f.form.Gauge1->value(), 0);
    QCOMPARE(f.form.Gauge1->maximum(), 100);
    // Opening empties the text, so the "Progress..." of a newly built gauge is gone once the form
    // has been shown.
    QCOMPARE(f.form.Gauge1->text(), QString());
    QCOMPARE(f.form.Label4->text(), QStringLiteral("Current Progress :"));
    // The label must agree with the kept slider value, not return to the initial 80.
    QCOMPARE(f.form.Label8->text(), QStringLiteral("Quality : 55"));
    QVERIFY(!f.form.RunInProgress);
    // Format options are kept while the program runs.
    QCOMPARE(f.form.jpeg_quality->value(), 55);
  }

  void choosingAFormatShowsItsGroup_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("group");  // empty: none
    // Indexed by format number. The empty names are still GIF (1), PCX (6) and PNG (7), which have
    // no options.
    const char* groups[] = {"gif_setup", "", "jpeg_setup", "bmp_setup", "tga_setup", "TIF_SETUP", "", "", "ICO_SETUP"};
    for (int i = 0; i < 9; ++i) QTest::addRow("format %d", i) << i << QString::fromLatin1(groups[i]);
  }
  void choosingAFormatShowsItsGroup() {
    QFETCH(int, format);
    QFETCH(QString, group);
    Fixture f;
    f.open();
    f.form.ComboBox1->setCurrentIndex(format);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
    // user. The test sends it so that the form's handler runs.
    emit f.form.ComboBox1->activated(format);
    const QList<QGroupBox*> shown = f.shownGroups();
    if (group.isEmpty()) {
      QVERIFY(shown.isEmpty());
    } else {
      QCOMPARE(shown.size(), 1);
      QCOMPARE(shown[0]->objectName(), group);
      // The groups take turns at one place, so a second visible group would cover the first.
      QCOMPARE(shown[0]->pos(), QPoint(112, 158));
      QCOMPARE(shown[0]->title(), QStringLiteral("Setup"));
    }
  }

  void delayListWritesTheNumberAndTypingIsFiltered() {
    Fixture f;
    f.open();
    f.form.ComboBox1->setCurrentIndex(0);
    const struct {
      int item;
      const char* text;
    } picks[] = {{0, "0"}, {1, "0.05"}, {2, "0.1"}, {3, "0.5"}, {4, "0.8"}, {5, "1"}, {6, "2"}, {7, "5"}};
    // The entry number and the delay are unrelated: entry 5 writes "1" and entry 7 writes "5". The
    // written text is also selected and focused, so the next key typed replaces it.
    for (const auto& pick : picks) {
      f.form.ani_delay1->setCurrentIndex(pick.item);
      emit f.form.ani_delay1->activated(pick.item);
      QCOMPARE(f.form.ani_delay->text(), QString::fromLatin1(pick.text));
      QCOMPARE(f.form.ani_delay->selectedText(), QString::fromLatin1(pick.text));
      QVERIFY(f.form.ani_delay->hasFocus());
    }
    f.form.ani_delay->clear();
    // The letters and the comma are dropped and the rest is kept: "0.2a,5x" leaves "0.25". The
    // comma is not taken as a decimal point.
    QTest::keyClicks(f.form.ani_delay, QStringLiteral("0.2a,5x"));
    QCOMPARE(f.form.ani_delay->text(), QStringLiteral("0.25"));
    // Backspace has to get through the filter, or a typed delay could not be corrected.
    QTest::keyClick(f.form.ani_delay, Qt::Key_Backspace);
    QCOMPARE(f.form.ani_delay->text(), QStringLiteral("0.2"));
  }

  void qualityLabelFollowsTheSliderWhichMovesOnlyByDragging() {
    Fixture f;
    f.form.ComboBox1->setCurrentIndex(2);
    f.open();
    QCOMPARE(f.form.Label8->text(), QStringLiteral("Quality : 80"));
    // A change made by code must update the label as well, since reopening the form and other
    // callers do not drag the slider.
    f.form.jpeg_quality->setValue(33);
    QCOMPARE(f.form.Label8->text(), QStringLiteral("Quality : 33"));
    // A click on the track far from the handle leaves the value.
    QTest::mouseClick(f.form.jpeg_quality, Qt::LeftButton, {}, QPoint(200, 6));
    QCOMPARE(f.form.jpeg_quality->value(), 33);
  }

  void destinationRuleGreysTheOtherCaptionAndEnablesTheFolderControls() {
    Fixture f;
    f.open();
    QVERIFY(!f.form.Edit1->isEnabled());
    QVERIFY(!f.form.openfolderbutton->isEnabled());
    QCOMPARE(CaptionColor(f.form.RadioButton2), QColor(158, 158, 158));
    // A real click, not setChecked(), because the handler also moves the focus to the folder
    // field.
    QTest::mouseClick(f.form.RadioButton2, Qt::LeftButton);
    QVERIFY(f.form.RadioButton2->isChecked());
    QVERIFY(f.form.Edit1->isEnabled());
    QVERIFY(f.form.Edit1->hasFocus());
    QVERIFY(f.form.openfolderbutton->isEnabled());
    QCOMPARE(CaptionColor(f.form.RadioButton1), QColor(158, 158, 158));
    // The chosen caption must lose the grey that it had while the other one was chosen.
    QVERIFY(CaptionColor(f.form.RadioButton2) != QColor(158, 158, 158));
    QTest::mouseClick(f.form.RadioButton1, Qt::LeftButton);
    QVERIFY(!f.form.Edit1->isEnabled());
    QCOMPARE(CaptionColor(f.form.RadioButton2), QColor(158, 158, 158));
  }

  // Accepting writes the chosen folder. Cancelling also writes, and what it writes is the folder
  // the browser stands in, so a cancel replaces an earlier choice.
  void folderBrowserWritesItsFolderWhicheverWayItCloses() {
    Fixture f;
    f.open();
    f.form.RadioButton2->setChecked(true);
    const QString chosen = f.folder.path();
    AnswerNextModal<QFileDialog>(true, [&](QFileDialog& browser) {
      // The browser opens at the root, whatever the field holds. A failed QCOMPARE here returns
      // from the lambda alone, and the dialog is still accepted.
      QCOMPARE(browser.directory().absolutePath(), QDir::rootPath());
      browser.setDirectory(chosen);
      browser.selectFile(chosen);
    });
    // The click returns after the browser has closed, so the field can be checked at once.
    QTest::mouseClick(f.form.openfolderbutton, Qt::LeftButton, {}, QPoint(10, 10));
    // Both sides go through QDir so that a trailing slash or other spelling of the path makes no
    // difference.
    QCOMPARE(QDir(f.form.Edit1->text()).absolutePath(), QDir(chosen).absolutePath());
    AnswerNextModal<QFileDialog>(false);
    QTest::mouseClick(f.form.openfolderbutton, Qt::LeftButton, {}, QPoint(10, 10));
    // The field held the chosen folder before this second browser. Its change to the root shows
    // that the cancelled browser wrote its starting folder.
    QCOMPARE(f.form.Edit1->text(), QDir::rootPath());
  }

  void swatchTakesTheColourDialogsColourOnlyWhileTicked() {
    Fixture f;
    f.form.ComboBox1->setCurrentIndex(8);
    f.open();
    bool asked = false;
    AnswerNextModal<QColorDialog>(false, [&](QColorDialog&) { asked = true; });
    QTest::mouseClick(f.form.ico_c, Qt::LeftButton);
    // Lets the pending timer fire while no dialog is up. Left pending, it would cancel the next
    // colour dialog and set `asked` there.
    QTest::qWait(20);
    QVERIFY(!asked);
    QCOMPARE(f.form.swatchColor(), QColor(Qt::white));

    f.form.ico_tc->setChecked(true);
    AnswerNextModal<QColorDialog>(false);  // the first cancel gives the dialog's black
    // The right button opens the dialog too, unlike on the message dialog's buttons.
    QTest::mouseClick(f.form.ico_c, Qt::RightButton);
    QCOMPARE(f.form.swatchColor(), QColor(Qt::black));
    // The colour is set in the open dialog before it is accepted, as a user would do, and the
    // later cancel must return to exactly this one.
    AnswerNextModal<QColorDialog>(true, [](QColorDialog& d) { d.setCurrentColor(QColor(10, 200, 30)); });
    QTest::mouseClick(f.form.ico_c, Qt::LeftButton);
    QCOMPARE(f.form.swatchColor(), QColor(10, 200, 30));
    AnswerNextModal<QColorDialog>(false);  // a later cancel keeps the last colour
    QTest::mouseClick(f.form.ico_c, Qt::LeftButton);
    QCOMPARE(f.form.swatchColor(), QColor(10, 200, 30));
  }

  void closeWithoutARunLeavesTheSettingsFileAlone() {
    // The first file holds option 1 and format 3, while the test switches to the movie folder and
    // format 6. A save on closing would therefore change the bytes. The empty array stands for no
    // file, and closing must not create one.
    for (const QByteArray& ini : {QByteArray("[Setup]\nOutputDir=/x\nOutputOption=1\nOutputFormat=3\n"), QByteArray()}) {
      Fixture f;
      if (!ini.isEmpty()) f.writeIni(ini);
      f.open();
      f.form.RadioButton1->setChecked(true);
      f.form.ComboBox1->setCurrentIndex(6);
      f.form.KelButton2Click();
      QVERIFY(!f.form.isVisible());
      QCOMPARE(f.readIni(), ini.isEmpty() ? QByteArray("<missing>") : ini);
    }
  }

  // Sets controls of several formats at once: the choices of all groups are copied into the
  // options, whichever format is selected. Most values differ from the initial ones, so a control
  // that is not read shows up.
  void dialogChoicesReachTheRunOptions() {
    Fixture f;
    f.open();
    f.form.RadioButton2->setChecked(true);
    f.form.Edit1->setText(QStringLiteral("/out/pictures"));
    f.form.ComboBox1->setCurrentIndex(5);
    f.form.ani_delay->setText(QStringLiteral("0.25"));
    f.form.Cycle_check->setChecked(false);
    f.form.RadioButton3->setChecked(true);
    f.form.jpeg_quality->setValue(42);
    f.form.bmp_bw1->setChecked(true);
    f.form.tga_comession->setChecked(true);
    f.form.tga_bw->setChecked(true);
    f.form.TIF_COMBOBOX1->setCurrentIndex(3);
    f.form.TIF_256->setChecked(true);
    f.form.ico_tc->setChecked(true);
    f.form.ico_size_64->setChecked(true);
    // The ico_size_ buttons choose the edge length in pixels, while ico_32 and ico_16 choose the
    // colours: they become TrueColor and Colors16.
    f.form.ico_32->setChecked(true);
    conv::ConversionOptions options;
    f.form.FillDialogChoices(options);
    QCOMPARE(options.destination, conv::Destination::Folder);
    QCOMPARE(options.folder, std::string("/out/pictures"));
    QCOMPARE(options.format, conv::OutputFormat::Tiff);
    // The delay is handed over as the typed text, not as a number.
    QCOMPARE(options.gif.delay_text, std::string("0.25"));
    QVERIFY(!options.gif.cycle);
    QCOMPARE(options.gif.quality, conv::GifQuality::Best);
    QCOMPARE(options.still.jpegQuality, 42);
    QCOMPARE(options.still.bmpColors, tarnwick::imaging::BmpColors::BlackWhiteDithered);
    QVERIFY(options.still.tgaCompression);
    QCOMPARE(options.still.tgaColors, tarnwick::imaging::ColorChoice::Monochrome);
    QCOMPARE(options.still.tiffCompression, tarnwick::imaging::TiffCompression::Zip);
    QCOMPARE(options.still.tiffColors, tarnwick::imaging::ColorChoice::Colors256);
    QVERIFY(options.still.icoTransparent);
    // The swatch was not touched, so its initial white is the transparent colour.
    QVERIFY((options.still.icoTransparentColor == tarnwick::Rgb{255, 255, 255}));
    QCOMPARE(options.still.icoSize, 64);
    QCOMPARE(options.still.icoColors, tarnwick::imaging::IconColors::TrueColor);

    f.form.RadioButton1->setChecked(true);
    f.form.RadioButton4->setChecked(true);
    f.form.ico_size_16->setChecked(true);
    f.form.ico_16->setChecked(true);
    // The same options object is filled again, so values from the first call must be overwritten,
    // not kept.
    f.form.FillDialogChoices(options);
    QCOMPARE(options.destination, conv::Destination::MovieFolder);
    QCOMPARE(options.gif.quality, conv::GifQuality::General);
    QCOMPARE(options.still.icoSize, 16);
    QCOMPARE(options.still.icoColors, tarnwick::imaging::IconColors::Colors16);
  }
};

// Supplies a main() that creates the QApplication the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(RunFormTest)
#include "run_form_test.moc"
