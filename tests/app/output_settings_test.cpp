/*
 * Tests how the size fields, the proportion lock, the size list and the sampling controls of the
 * main window act on each other and on AppState. Most tests build a state and a form, call
 * OpenMovie to put in a movie's size without loading a file, then operate the controls and compare
 * fields, captions and state. Tests that depend on keyboard focus call ShowActive first. The
 * expected numbers pin down the rounding, which differs between the ratio caption and the computed
 * sizes and counts.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "app/settings/output_settings.h"
#include "app/settings/proportion_caption.h"
#include "app/shell/app_state.h"
#include "app/shell/main_form.h"
#include "quiet_platform.h"

using namespace tarnwick::app;

namespace {

// What opening a movie leaves in the window: the fields at the movie's size
// and the lock's ratio taken from them.
void OpenMovie(TForm1& form, int width, int height) {
  // The aspect is written before the fields because a ticked lock uses it at once: for 550 x 400
  // the width write already makes the height 400. The closing click handler takes the ratio from
  // the fields again and refreshes the caption.
  AppState& state = form.state();
  state.MovieWidth = width;
  state.MovieHeight = height;
  state.MovieAspect = static_cast<double>(width) / height;
  form.pic_width->setValue(width);
  form.pic_height->setValue(height);
  form.Settings->CheckBox5Click();
}

// Replaces the text of a size field by typing `text`.
void Type(QSpinBox* spin, const QString& text) {
  // Ctrl+A selects the old number, so the first typed digit replaces it instead of being added to
  // it.
  spin->setFocus();
  QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(spin, text);
}

// A widget reports keyboard focus only in the active window, so the hasFocus checks depend on this
// wait.
void ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

}  // namespace

class OutputSettingsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  // The text has at most two decimals, without trailing zeros and without a zero before the point.
  // The row 1.625 settles how ties round: away from zero gives 1.63, to even would give 1.62.
  void ratioFormat_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("550x400") << 550.0 / 400 << "1.38";
    QTest::newRow("320x240") << 320.0 / 240 << "1.33";
    QTest::newRow("whole") << 2.0 << "2";
    QTest::newRow("below one") << 0.5625 << ".56";
    QTest::newRow("one decimal") << 1.5 << "1.5";
    QTest::newRow("exact tie") << 1.625 << "1.63";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("rounds to zero") << 0.004 << "0";
    QTest::newRow("rounds up to one") << 0.999 << "1";
  }
  void ratioFormat() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatRatio(value), text);
  }

  void openedMovieShowsItsRatioAndTypedWidthSetsHeight() {
    AppState state;
    TForm1 form(state);
    ShowActive(form);
    OpenMovie(form, 550, 400);
    QCOMPARE(form.CheckBox5->text(), QStringLiteral("  Constrain Proportion  1.38 : 1"));
    QCOMPARE(state.MovieAspect, 1.375);
    // The height follows the exact ratio and not the rounded caption: 275 / 1.375 is 200, while
    // 275 / 1.38 would round to 199.
    Type(form.pic_width, QStringLiteral("275"));
    QCOMPARE(form.pic_width->value(), 275);
    QCOMPARE(form.pic_height->value(), 200);
    QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("User-defined"));
  }

  // A field ignores writes made while its own handler runs: the value the
  // user gave stays, and the other field is written exactly once.
  void chainingIsOneRoundTrip_data() {
    QTest::addColumn<QSize>("movie");
    QTest::addColumn<bool>("editWidth");
    QTest::addColumn<int>("entered");
    QTest::addColumn<int>("other");
    // 101 / 1.5 is 67.33, so the height becomes 67. If that were carried back, 67 * 1.5 = 100.5
    // would round to 100 and overwrite the 101 just entered.
    QTest::newRow("width 101 at 1.5") << QSize(300, 200) << true << 101 << 67;
    // 2 * 0.75 is 1.5, which rounds to 2. Carried back, 2 / 0.75 = 2.67 would turn the height into
    // 3.
    QTest::newRow("height 2 at 0.75") << QSize(300, 400) << false << 2 << 2;
    // 3 * 1.5 is 4.5, and the tie goes down to the even 4, where rounding away from zero would
    // give 5.
    QTest::newRow("height 3 at 1.5, tie to even") << QSize(300, 200) << false << 3 << 4;
    QTest::newRow("width 5 at 2, tie to even") << QSize(400, 200) << true << 5 << 2;
  }
  void chainingIsOneRoundTrip() {
    QFETCH(QSize, movie);
    QFETCH(bool, editWidth);
    QFETCH(int, entered);
    QFETCH(int, other);
    AppState state;
    TForm1 form(state);
    OpenMovie(form, movie.width(), movie.height());
    QSpinBox* edited = editWidth ? form.pic_width : form.pic_height;
    QSpinBox* follower = editWidth ? form.pic_height : form.pic_width;
    // The spies are made after OpenMovie so that its own writes are not counted. A second signal
    // from either field would mean that the values were passed back and forth.
    QSignalSpy editedChanges(edited, &QSpinBox::valueChanged);
    QSignalSpy followerChanges(follower, &QSpinBox::valueChanged);
    edited->setValue(entered);
    QCOMPARE(edited->value(), entered);
    QCOMPARE(follower->value(), other);
    QCOMPARE(editedChanges.count(), 1);
    QCOMPARE(followerChanges.count(), 1);
  }

  void untickedLockLeavesTheOtherFieldAndTickingTakesTheCurrentRatio() {
    AppState state;
    TForm1 form(state);
    OpenMovie(form, 550, 400);
    form.CheckBox5->click();
    QVERIFY(!state.ProportionLock);
    QCOMPARE(form.CheckBox5->text(), QStringLiteral("  Constrain Proportion"));
    form.pic_width->setValue(100);
    QCOMPARE(form.pic_height->value(), 400);
    form.pic_height->setValue(50);
    QCOMPARE(form.pic_width->value(), 100);
    // Ticking takes the ratio from the fields as they are now, 100 / 50 = 2, and not from the
    // movie's 550 / 400. The width of 60 below therefore gives 30.
    form.CheckBox5->click();
    QVERIFY(state.ProportionLock);
    QCOMPARE(state.MovieAspect, 2.0);
    QCOMPARE(form.CheckBox5->text(), QStringLiteral("  Constrain Proportion  2 : 1"));
    form.pic_width->setValue(60);
    QCOMPARE(form.pic_height->value(), 30);
  }

  void tickingWithHeightZeroKeepsTheRatio() {
    AppState state;
    TForm1 form(state);
    OpenMovie(form, 320, 240);
    form.CheckBox5->click();
    // The lock is off at this point, so the width stays at 320. A height of 0 allows no ratio: the
    // next tick keeps the stored one and shows the caption without a number.
    form.pic_height->setValue(0);
    form.CheckBox5->click();
    QVERIFY(state.ProportionLock);
    QCOMPARE(state.MovieAspect, 320.0 / 240);
    QCOMPARE(form.CheckBox5->text(), QStringLiteral("  Constrain Proportion"));
    // Called again with the box ticked (as opening a movie does): the same.
    form.Settings->CheckBox5Click();
    QCOMPARE(state.MovieAspect, 320.0 / 240);
    QCOMPARE(form.CheckBox5->text(), QStringLiteral("  Constrain Proportion"));
  }

  // Without a movie there is no ratio to apply. A height of 90 gives a width of 0 and so wipes out
  // the 120 entered before, while the height itself keeps its value.
  void beforeAnyMovieTheWidthFollowsTheHeightToZero() {
    AppState state;
    TForm1 form(state);
    form.pic_width->setValue(120);
    QCOMPARE(form.pic_height->value(), 0);
    form.pic_height->setValue(90);
    QCOMPARE(form.pic_width->value(), 0);
    QCOMPARE(form.pic_height->value(), 90);
  }

  void sizeChoiceResetsTheFieldsToTheMovie() {
    AppState state;
    TForm1 form(state);
    ShowActive(form);
    OpenMovie(form, 550, 400);
    form.CheckBox5->click();  // off, so that both fields can be set apart
    form.pic_width->setValue(10);
    form.pic_height->setValue(10);
    form.CheckBox5->click();  // on again: ratio 1
    form.ComboBox2->setFocus();
    // The choice is made with a key because the reset answers the user's choice only; an index set
    // by code leaves the sizes alone, as the next test checks.
    QTest::keyClick(form.ComboBox2, Qt::Key_Down);  // "User-defined"
    QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("User-defined"));
    QCOMPARE(form.pic_width->value(), 550);
    QCOMPARE(form.pic_height->value(), 400);
    // Choosing "User-defined" moves the focus to the width, ready for typing. "Original Size"
    // below leaves it in the list.
    QVERIFY(form.pic_width->hasFocus());
    QVERIFY(state.ProportionLock);
    QCOMPARE(form.CheckBox5->text(), QStringLiteral("  Constrain Proportion  1.38 : 1"));

    // With the lock off the height stays at 400, so ticking again stores 10 / 400 = 0.025. The
    // reset has to bring back the movie's 1.375 along with both sizes.
    form.CheckBox5->click();
    form.pic_width->setValue(10);
    form.CheckBox5->click();
    form.ComboBox2->setFocus();
    QTest::keyClick(form.ComboBox2, Qt::Key_Up);  // "Original Size"
    QCOMPARE(form.pic_width->value(), 550);
    QCOMPARE(form.pic_height->value(), 400);
    QVERIFY(form.ComboBox2->hasFocus());
    QCOMPARE(state.MovieAspect, 1.375);
  }

  void aKeyInASizeFieldSwitchesToUserDefinedTheSpinButtonsDoNot() {
    AppState state;
    TForm1 form(state);
    ShowActive(form);
    OpenMovie(form, 550, 400);
    // The starting value is read anew in each pass because the lock moves the other field: a width
    // of 551 makes the height 551 / 1.375 = 400.7, so 401, before its own button is clicked.
    for (QSpinBox* spin : {form.pic_width, form.pic_height}) {
      // The up button lies at the top right of the field.
      const int before = spin->value();
      QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() - 4, 4));
      QCOMPARE(spin->value(), before + 1);
      QCOMPARE(form.ComboBox2->currentIndex(), 0);
    }
    for (QSpinBox* spin : {form.pic_width, form.pic_height}) {
      form.ComboBox2->setCurrentIndex(0);
      // The End key changes no number, so a size change could come only from a reset. The height
      // stands at 402 after the clicks above, so going back to the movie's 400 would be counted.
      QSignalSpy sizeChanges(form.pic_height, &QSpinBox::valueChanged);
      spin->setFocus();
      QTest::keyClick(spin, Qt::Key_End);
      QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("User-defined"));
      QCOMPARE(sizeChanges.count(), 0);  // setting the index runs no reset
    }
  }

  // The count is the distance from start to end divided by the frames per capture, with ties to
  // even: 10 / 3 gives 3, 11 / 3 gives 4 and 5 / 2 gives 2. When start and end are equal the count
  // is 0, but the caption shows the frames per capture.
  void captureCount_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("perCapture");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("0-10 by 3") << 0 << 10 << 3 << 3 << "Total:3 Frames.";
    QTest::newRow("0-11 by 3") << 0 << 11 << 3 << 4 << "Total:4 Frames.";
    QTest::newRow("0-5 by 2, tie to even") << 0 << 5 << 2 << 2 << "Total:2 Frames.";
    QTest::newRow("empty area") << 7 << 7 << 1 << 0 << "Total:1 Frames.";
    QTest::newRow("empty area by 4") << 7 << 7 << 4 << 0 << "Total:4 Frames.";
  }
  void captureCount() {
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, perCapture);
    QFETCH(int, count);
    QFETCH(QString, text);
    AppState state;
    TForm1 form(state);
    // The area is written before IPS because the count is worked out when IPS changes, from the
    // area as it is then.
    state.Area.StartFrame = start;
    state.Area.EndFrame = end;
    form.IPS->setValue(perCapture == 1 ? 2 : 1);  // make sure the value changes below
    form.IPS->setValue(perCapture);
    QCOMPARE(state.Area.FramesPerCapture, double(perCapture));
    QCOMPARE(state.Area.CaptureCount, count);
    QCOMPARE(form.total_info->text(), text);
  }

  void samplingModesEnableTheirFieldsAndLeaveTheTotal() {
    AppState state;
    TForm1 form(state);
    state.Area.EndFrame = 10;
    form.IPS->setValue(5);
    const QString total = form.total_info->text();
    QCOMPARE(total, QStringLiteral("Total:2 Frames."));
    // One mode is chosen by a click and the other by setChecked, since both ways must switch the
    // fields. The total stays at 10 / 5 = 2 throughout.
    form.RadioButton3->click();
    QVERIFY(form.IPS1->isEnabled());
    QVERIFY(form.Label1->isEnabled());
    QVERIFY(!form.IPS->isEnabled());
    QVERIFY(!form.Label6->isEnabled());
    QCOMPARE(form.total_info->text(), total);
    form.RadioButton1->setChecked(true);  // selected by the program
    QVERIFY(form.IPS->isEnabled());
    QVERIFY(form.Label6->isEnabled());
    QVERIFY(!form.IPS1->isEnabled());
    QVERIFY(!form.Label1->isEnabled());
    QCOMPARE(form.total_info->text(), total);
  }
};

QTEST_MAIN(OutputSettingsTest)
#include "output_settings_test.moc"
