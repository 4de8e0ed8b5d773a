/*
 * Checks the main window from outside: how it looks when freshly built, what it writes into the
 * shared AppState, and how it routes mouse and key input. Tests that need a window declare an
 * AppState first and then a TForm1 built on it, so the form is destroyed before the state it
 * refers to. Layout tests read the widgets without showing the form, while the tests of centring,
 * dragging and keys show it first. The signals, URLs and message boxes that simulated input causes
 * are caught by spies, a recorder and timers.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "app/shell/app_state.h"
#include "app/shell/kel_button.h"
#include "app/shell/key_preview.h"
#include "app/shell/links.h"
#include "app/shell/main_form.h"
#include "app/shell/window_geometry.h"
#include "quiet_platform.h"

using namespace tarnwick::app;

// Receives the URLs that would otherwise start a browser or mail program. QDesktopServices calls
// its handler by method name, so open has to stay a slot taking a const QUrl& and match the string
// given to setUrlHandler. URLs are kept in call order.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened.append(url); }
};

class MainFormTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  void frame() {
    AppState state;
    TForm1 form(state);
    QCOMPARE(form.size(), QSize(790, 530));
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form.windowTitle(), QStringLiteral("TARNWICK ANIMATION"));
    // MAIN_IMAGE covers the whole window, so a press on bare background lands on it; the drag test
    // below relies on that.
    QCOMPARE(form.MAIN_IMAGE->geometry(), QRect(0, 0, 790, 530));
    QCOMPARE(form.MAIN_IMAGE->pixmap().size(), QSize(790, 530));
    // The region starts at (1, 1) and has rounded corners.
    const QRegion mask = form.mask();
    QVERIFY(!mask.contains(QPoint(0, 100)));
    QVERIFY(!mask.contains(QPoint(400, 0)));
    QVERIFY(mask.contains(QPoint(1, 100)));
    QVERIFY(mask.contains(QPoint(400, 1)));
    // The last column, x = 789, is inside the region at y = 519, while the corner at (789, 529) is
    // cut away.
    QVERIFY(mask.contains(QPoint(789, 529 - 10)));
    QVERIFY(!mask.contains(QPoint(1, 1)));
    QVERIFY(!mask.contains(QPoint(1, 2)));
    QVERIFY(!mask.contains(QPoint(2, 1)));
    QVERIFY(mask.contains(QPoint(5, 5)));
    QVERIFY(!mask.contains(QPoint(789, 529)));
  }

  // Rows for the test below; QtTest pairs the two by the _data suffix. Geometry is relative to the
  // control's parent, and an empty hint demands that no tooltip is set. A new control needs a row
  // here and an entry at the same index in both arrays of the test.
  void controlsAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("MIN_BUTTON") << "MIN_BUTTON" << QRect(704, 2, 27, 21) << "Minimize" << true;
    QTest::newRow("EXIT_BUTTON") << "EXIT_BUTTON" << QRect(731, 2, 45, 21) << "Exit" << true;
    QTest::newRow("path") << "path" << QRect(99, 54, 265, 21) << "" << true;
    QTest::newRow("OPEN_BUTTON") << "OPEN_BUTTON" << QRect(380, 49, 67, 31) << "Open" << true;
    QTest::newRow("Panel3") << "Panel3" << QRect(21, 87, 478, 318) << "" << true;
    QTest::newRow("Panel1") << "Panel1" << QRect(274, 408, 11, 18) << "Start" << true;
    QTest::newRow("Panel2") << "Panel2" << QRect(481, 408, 11, 18) << "End" << true;
    QTest::newRow("work_image") << "work_image" << QRect(285, 415, 195, 4) << "" << true;
    // The six movie buttons start disabled because no movie is loaded yet.
    QTest::newRow("PLAY_BUTTON") << "PLAY_BUTTON" << QRect(26, 419, 34, 31) << "Play" << false;
    QTest::newRow("PAUSE_BUTTON") << "PAUSE_BUTTON" << QRect(66, 419, 34, 31) << "Pause" << false;
    QTest::newRow("STOP_BUTTON") << "STOP_BUTTON" << QRect(106, 419, 34, 31) << "Stop" << false;
    QTest::newRow("PREV_BUTTON") << "PREV_BUTTON" << QRect(146, 419, 34, 31) << "Previous frame" << false;
    QTest::newRow("NEXT_BUTTON") << "NEXT_BUTTON" << QRect(186, 419, 34, 31) << "Next frame" << false;
    QTest::newRow("CAP_BUTTON") << "CAP_BUTTON" << QRect(226, 419, 34, 31) << "Capture" << false;
    QTest::newRow("PaintBox1") << "PaintBox1" << QRect(274, 427, 219, 15) << "" << true;
    QTest::newRow("SpeedButton1") << "SpeedButton1" << QRect(276, 444, 58, 16) << "Set Start" << true;
    QTest::newRow("SS_EDIT") << "SS_EDIT" << QRect(341, 444, 41, 17) << "" << true;
    QTest::newRow("SpeedButton2") << "SpeedButton2" << QRect(385, 444, 58, 16) << "Set End" << true;
    QTest::newRow("ES_EDIT") << "ES_EDIT" << QRect(449, 444, 41, 17) << "" << true;
    QTest::newRow("ComboBox2") << "ComboBox2" << QRect(592, 159, 172, 20) << "" << true;
    QTest::newRow("pic_width") << "pic_width" << QRect(625, 191, 46, 20) << "" << true;
    QTest::newRow("pic_height") << "pic_height" << QRect(717, 191, 46, 20) << "" << true;
    QTest::newRow("CheckBox5") << "CheckBox5" << QRect(593, 224, 173, 18) << "" << true;
    QTest::newRow("ComboBox1") << "ComboBox1" << QRect(658, 249, 105, 20) << "" << true;
    QTest::newRow("RadioButton1") << "RadioButton1" << QRect(513, 310, 119, 17) << "" << true;
    QTest::newRow("IPS") << "IPS" << QRect(532, 330, 40, 20) << "" << true;
    QTest::newRow("RadioButton3") << "RadioButton3" << QRect(513, 358, 113, 17) << "" << true;
    QTest::newRow("IPS1") << "IPS1" << QRect(532, 378, 40, 20) << "" << false;
    QTest::newRow("effects_Image") << "effects_Image" << QRect(526, 426, 20, 20) << "" << true;
    QTest::newRow("KelButton1") << "KelButton1" << QRect(680, 422, 66, 25) << "Effects" << true;
    QTest::newRow("RUN_BUTTON") << "RUN_BUTTON" << QRect(649, 474, 93, 44) << "Convert" << true;
    QTest::newRow("HELP_BUTTON") << "HELP_BUTTON" << QRect(7, 496, 67, 21) << "Help" << true;
    QTest::newRow("ABOUT_BUTTON") << "ABOUT_BUTTON" << QRect(79, 496, 67, 21) << "About" << true;
    QTest::newRow("HOME_BUTTON") << "HOME_BUTTON" << QRect(151, 496, 67, 21) << "Home page" << true;
    QTest::newRow("EMAIL_BUTTON") << "EMAIL_BUTTON" << QRect(223, 496, 67, 21) << "E-mail" << true;
  }
  void controlsAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, hint);
    QFETCH(bool, enabled);
    AppState state;
    TForm1 form(state);
    // Parallel to names: the index found there picks the pointer here. The loop runs to the size
    // of names, so both arrays need the same length and order.
    QWidget* const controls[] = {
        form.MIN_BUTTON, form.EXIT_BUTTON, form.path, form.OPEN_BUTTON, form.Panel3, form.Panel1,
        form.Panel2, form.work_image, form.PLAY_BUTTON, form.PAUSE_BUTTON, form.STOP_BUTTON,
        form.PREV_BUTTON, form.NEXT_BUTTON, form.CAP_BUTTON, form.PaintBox1, form.SpeedButton1,
        form.SS_EDIT, form.SpeedButton2, form.ES_EDIT, form.ComboBox2, form.pic_width, form.pic_height,
        form.CheckBox5, form.ComboBox1, form.RadioButton1, form.IPS, form.RadioButton3, form.IPS1,
        form.effects_Image, form.KelButton1, form.RUN_BUTTON, form.HELP_BUTTON, form.ABOUT_BUTTON,
        form.HOME_BUTTON, form.EMAIL_BUTTON};
    const char* const names[] = {
        "MIN_BUTTON", "EXIT_BUTTON", "path", "OPEN_BUTTON", "Panel3", "Panel1", "Panel2", "work_image",
        "PLAY_BUTTON", "PAUSE_BUTTON", "STOP_BUTTON", "PREV_BUTTON", "NEXT_BUTTON", "CAP_BUTTON",
        "PaintBox1", "SpeedButton1", "SS_EDIT", "SpeedButton2", "ES_EDIT", "ComboBox2", "pic_width",
        "pic_height", "CheckBox5", "ComboBox1", "RadioButton1", "IPS", "RadioButton3", "IPS1",
        "effects_Image", "KelButton1", "RUN_BUTTON", "HELP_BUTTON", "ABOUT_BUTTON", "HOME_BUTTON",
        "EMAIL_BUTTON"};
    // Stays null when a row's name is not in names; the check after the loop then ends the row
    // before the pointer is used.
    QWidget* control = nullptr;
    for (std::size_t i = 0; i < std::size(names); ++i)
      if (name == QLatin1String(names[i])) control = controls[i];
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->toolTip(), hint);
    QCOMPARE(control->isEnabled(), enabled);
  }

  // Covers the state before a movie is opened. For the labels only the top-left corner and the
  // text are compared, so a different label size does not fail the test.
  void labelsAndInitialValues() {
    AppState state;
    TForm1 form(state);
    const struct {
      QLabel* label;
      QPoint pos;
      const char* text;
    } labels[] = {
        {form.Label4, {543, 83}, "Size:"},           {form.size_info, {571, 83}, ""},
        {form.Label3, {530, 107}, "Aspect:"},        {form.aspect_info, {571, 107}, ""},
        {form.Label2, {635, 83}, "Total Frames:"},   {form.frame_info, {699, 83}, ""},
        {form.Label10, {645, 107}, "Work Area:"},    {form.work_info, {699, 107}, ""},
        {form.Label44, {518, 161}, "Output Size:"},  {form.Label14, {592, 194}, "Width:"},
        {form.Label15, {680, 194}, "Height:"},
        {form.Label18, {515, 252}, "Interpolation Option for resize:"},
        {form.Label6, {576, 333}, "frames snatch at a picture."},
        {form.total_info, {633, 311}, " "},          {form.Label1, {574, 381}, "Total frames."},
        {form.Label11, {567, 429}, "None"}};
    for (const auto& l : labels) {
      QCOMPARE(l.label->pos(), l.pos);
      QCOMPARE(l.label->text(), QString::fromUtf8(l.text));
    }
    QCOMPARE(form.path->text(), QStringLiteral("Click 'Open' button to load your SWF file."));
    QVERIFY(form.path->isReadOnly());
    QVERIFY(!form.path->hasFrame());
    QCOMPARE(form.SpeedButton1->text(), QStringLiteral("StartFrame"));
    QCOMPARE(form.SpeedButton2->text(), QStringLiteral("EndFrame"));
    QCOMPARE(form.SS_EDIT->text(), QStringLiteral("0"));
    QCOMPARE(form.ES_EDIT->text(), QStringLiteral("0"));
    QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("Original Size"));
    QCOMPARE(form.ComboBox2->count(), 2);
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("Sharpen"));
    QCOMPARE(form.ComboBox1->count(), 3);
    QVERIFY(form.CheckBox5->isChecked());
    QCOMPARE(form.CheckBox5->text(), QStringLiteral("Constrain Proportion"));
    QVERIFY(form.RadioButton1->isChecked());
    QVERIFY(!form.RadioButton3->isChecked());
    QCOMPARE(form.RadioButton1->text(), QStringLiteral("Automatic detection"));
    QCOMPARE(form.RadioButton3->text(), QStringLiteral("Manually"));
    // IPS accepts 1 to 10000, so zero cannot be entered there; pic_width, by contrast, starts at 0
    // until a movie supplies a size.
    QCOMPARE(form.IPS->value(), 1);
    QCOMPARE(form.IPS->minimum(), 1);
    QCOMPARE(form.IPS1->value(), 30);
    QCOMPARE(form.IPS->maximum(), 10000);
    QCOMPARE(form.pic_width->value(), 0);
    QVERIFY(!form.Label1->isEnabled());
    QVERIFY(form.Label6->isEnabled());
    // The form is never shown here, so isVisible() would be false for any child; isHidden() tells
    // that this one was hidden explicitly and will not appear with the form.
    QVERIFY(form.work_image->isHidden());
    QCOMPARE(form.Image1.size(), QSize(219, 15));
    QCOMPARE(form.Image2.size(), QSize(1, 15));
    QCOMPARE(form.main_button3.size(), QSize(300, 261));
    QCOMPARE(form.ImageList1.size(), 12);
    for (const QImage& icon : form.ImageList1) QCOMPARE(icon.size(), QSize(32, 32));
    QCOMPARE(form.Image3->pixmap().size(), QSize(11, 18));
  }

  // Shows what construction writes and what closing takes back. The state is filled beforehand
  // with values the form has to replace (false, 9 and true), since default values could pass the
  // later checks without the form doing anything.
  void createSetsTheSharedStateAndCloseReleasesIt() {
    AppState state;
    state.ProportionLock = false;
    state.Area.FrameSpan = 9;
    state.EditGuard = true;
    TForm1 form(state);
    QCOMPARE(state.ProgramFolder, QCoreApplication::applicationDirPath() + u'/');
    QVERIFY(state.ProportionLock);
    QCOMPARE(state.Area.FrameSpan, 0);
    QVERIFY(!state.EditGuard);
    QCOMPARE(state.MovieAspect, 0.0);
    QCOMPARE(state.BarBitmap.size(), QSize(219, 15));
    QVERIFY(form.mouseHook().isInstalled());

    QSignalSpy closed(&form, &TForm1::closed);
    form.show();
    // The form lives on the stack, so closing must not delete it: the hook is still asked through
    // it below.
    QVERIFY(form.close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!form.mouseHook().isInstalled());
    QVERIFY(state.BarBitmap.isNull());
    QVERIFY(!state.PlayerReady);
  }

  // A separator is added only when missing: /opt/tarnwick gains one, while the root path already
  // ends in one and must not become a double slash.
  void programFolderAlwaysEndsInASeparator() {
    QCOMPARE(ProgramFolderOf(QStringLiteral("/opt/tarnwick")), QStringLiteral("/opt/tarnwick/"));
    QCOMPARE(ProgramFolderOf(QStringLiteral("/")), QStringLiteral("/"));
  }

  // The hook watches and must not consume. The handler counts mouse events, and the button's own
  // clicked signal proves that the same click still arrived.
  void mouseHookSeesEventsAndPassesThemOn() {
    AppState state;
    TForm1 form(state);
    int seen = 0;
    form.mouseHook().setHandler([&seen](QObject*, const QMouseEvent&) { ++seen; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy clicks(form.RUN_BUTTON, &TKelButton::clicked);
    QTest::mouseClick(form.RUN_BUTTON, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicks.count(), 1);
    // A click is a press and a release, hence two; extra move events may raise the count, so this
    // is a lower bound.
    QVERIFY(seen >= 2);
  }

  // The form moves itself when shown. Half of its size, 395 and 265, is subtracted from half of
  // the screen: 1920 x 1080 gives (565, 275).
  void showCentresOnTheScreen() {
    AppState state;
    TForm1 form(state);
    form.show();
    const QSize screen = form.screen()->geometry().size();
    QCOMPARE(form.pos(), CenterOnScreen(screen, form.size()));
    QCOMPARE(form.pos(), QPoint(screen.width() / 2 - 395, screen.height() / 2 - 265));
  }

  // A press on the background followed by a move shifts the window by the pointer's distance: from
  // (300, 20) to (330, 45) is 30 right and 25 down. The right button is used to show that dragging
  // is not tied to the left one.
  void backgroundDragsTheWindowWithAnyButton() {
    AppState state;
    TForm1 form(state);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Read after show(), because showing centres the form and would otherwise count as part of the
    // drag.
    const QPoint start = form.pos();
    QTest::mousePress(form.MAIN_IMAGE, Qt::RightButton, {}, QPoint(300, 20));
    QTest::mouseMove(form.MAIN_IMAGE, QPoint(330, 45));
    QTest::mouseRelease(form.MAIN_IMAGE, Qt::RightButton, {}, QPoint(330, 45));
    QCOMPARE(form.pos(), start + QPoint(30, 25));
  }

  void outwardButtonsOpenHelpWebPageAndMail() {
    UrlRecorder recorder;
    // Handlers are registered per scheme and are global to the process. While they are set, a URL
    // of one of these schemes goes to the recorder instead of the desktop.
    for (const char* scheme : {"file", "https", "http", "mailto"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    AppState state;
    TForm1 form(state);
    QTest::mouseClick(form.HELP_BUTTON, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(form.HOME_BUTTON, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(form.EMAIL_BUTTON, Qt::LeftButton, {}, QPoint(5, 5));
    // Unset before the first comparison: a failing QCOMPARE leaves the function at once and would
    // skip this cleanup.
    for (const char* scheme : {"file", "https", "http", "mailto"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    QCOMPARE(recorder.opened.size(), 3);
    QCOMPARE(recorder.opened[0],
             QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/Tarnwick HELP.html")));
    QCOMPARE(recorder.opened[1], QUrl(HomePageUrl()));
    QCOMPARE(recorder.opened[2], QUrl(QStringLiteral("mailto:") + SupportEmail()));
  }

  // The key preview reports a space whichever widget has the focus, here a line edit and a spin
  // box. The path field matters most, since other typing there brings up a message box.
  void spaceGoesToPlaybackWhereverTheFocusIs() {
    AppState state;
    TForm1 form(state);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy space(form.keyPreview(), &KeyPreview::spacePressed);
    bool messageShown = false;
    // A message box would block keyClick; this timer closes it and records that it was there, so
    // the test fails instead of hanging.
    QTimer::singleShot(200, [&messageShown] {
      if (auto* box = QApplication::activeModalWidget()) {
        messageShown = true;
        box->close();
      }
    });
    form.path->setFocus();
    QTest::keyClick(form.path, Qt::Key_Space);
    form.IPS->setFocus();
    QTest::keyClick(form.IPS, Qt::Key_Space);
    QCOMPARE(space.count(), 2);
    // Longer than the 200 ms timer, so the look for a box has happened before messageShown is
    // judged.
    QTest::qWait(300);
    QVERIFY(!messageShown);
  }

  void typingIntoThePathExplainsTheOpenButton() {
    AppState state;
    TForm1 form(state);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QString message;
    // Queued before the key is sent, because keyClick does not return until the box is closed. The
    // timer fires in the box's own event loop, copies the text and accepts it. Without a box the
    // message stays empty and the comparison fails.
    QTimer::singleShot(0, [&message] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      message = box->text();
      box->accept();
    });
    QTest::keyClick(form.path, Qt::Key_A);
    QCOMPARE(message, QStringLiteral("Please click 'Open' button to load your SWF file."));
    QCOMPARE(form.path->text(), QStringLiteral("Click 'Open' button to load your SWF file."));
  }
};

// Creates the QApplication that widgets need and runs the test slots. The moc output is included
// after it because the Q_OBJECT classes are defined in this source file, not in a header.
QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
