/*
 * Follows a movie from file to window. MovieFixtures writes the files, MovieWindow opens them and
 * gathers the messages shown on the way, and the tests then read the labels, buttons, player
 * controls and frame numbers in the shared state. Success, a file rejected as no SWF, a file that
 * fails while being read and a cancelled choice each leave a different mix of old and new values,
 * which the tests pin down. The last tests reach the opening through drag events and program
 * start.
 */
#include <QDir>
#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include "app/movie/movie_opener.h"
#include "app/movie/number_format.h"
#include "app/movie/player_controls.h"
#include "app/shell/kel_button.h"
#include "app/shell/program.h"
#include "movie_fixtures.h"
#include "movie_window.h"
#include "quiet_platform.h"

using namespace tarnwick::app;

namespace {

// Compared literally, so the leading spaces count. The first message answers content that is not
// SWF; the second covers a failure while loading, including the case in which no player exists.
const QString kNotSwf = QStringLiteral("       Can not be recognize the SWF format!");
const QString kOpenFailed = QStringLiteral("       Can not be recognize the video format!");

QList<TKelButton*> Transport(TForm1& form) {
  return {form.PLAY_BUTTON, form.PAUSE_BUTTON, form.STOP_BUTTON, form.PREV_BUTTON, form.NEXT_BUTTON, form.CAP_BUTTON};
}

// With false this demands that all six buttons are disabled, which is stronger than the negation
// of asking with true.
bool AllEnabled(TForm1& form, bool enabled) {
  for (TKelButton* b : Transport(form))
    if (b->isEnabled() != enabled) return false;
  return true;
}

// An SWF whose compressed body is no zlib stream.
QByteArray CorruptCompressedMovie() {
  // The signature and the stated length are plausible: 0x40 is 64, the 4 + 4 + 56 bytes built
  // here, so the damage shows only on decompression. Lengths are passed explicitly because a plain
  // string literal would end at its first zero byte.
  QByteArray bytes("CWS\x0a", 4);
  bytes.append("\x40\x00\x00\x00", 4);
  bytes.append(QByteArray(56, '\x5a'));
  return bytes;
}

}  // namespace

class MovieOpenTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  // The expected text has at most two decimals, no trailing zeros and no zero before the point:
  // 0.75 gives .75, and 550 / 400 = 1.375 gives 1.38.
  void ratioPattern_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("three quarters") << 0.75 << ".75";
    QTest::newRow("one") << 1.0 << "1";
    QTest::newRow("550 x 400") << 550.0 / 400.0 << "1.38";
    QTest::newRow("4 x 3") << 4.0 / 3.0 << "1.33";
    QTest::newRow("one decimal") << 2.5 << "2.5";
    // As a double, 0.285 lies just below its decimal value, so rounding the binary number would
    // give .28. The expected .29 needs rounding on the decimal digits.
    QTest::newRow("half up on the decimal digits") << 0.285 << ".29";
    QTest::newRow("rounds into the integer") << 1.996 << "2";
    QTest::newRow("wide") << 478.0 << "478";
    QTest::newRow("narrow") << 1.0 / 318.0 << "0";
  }
  void ratioPattern() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatUpToTwoDecimals(value), text);
  }

  // GrabControl counts as visible but sits at x = 900, beyond the 478 pixel wide panel, so it is
  // not seen. PlayerControl is hidden as long as no movie has been opened.
  void controlsAreCreatedInTheMoviePanel() {
    MovieWindow w;
    QVERIFY(w.state.PlayerReady);
    QCOMPARE(w.form.PlayerControl->parentWidget(), w.form.Panel3);
    QCOMPARE(w.form.GrabControl->parentWidget(), w.form.Panel3);
    QVERIFY(!w.form.PlayerControl->isVisible());
    QVERIFY(w.form.GrabControl->isVisible());
    QCOMPARE(w.form.GrabControl->x(), 900);
    QCOMPARE(w.form.PlayerControl->BackgroundColor(), -1);
    QVERIFY(w.form.PlayerControl->clockRunning());
    QVERIFY(!w.form.GrabControl->clockRunning());
  }

  // The factory succeeds once and throws on the second call. Creation has to catch the exception
  // and delete the first control too, although it was already parented to Panel3; otherwise the
  // search for children would find it.
  void aControlThatCannotBeCreatedLeavesNoPlayer() {
    AppState state;
    TForm1 form(state);
    ReleasePlayerControls(form, state);
    int made = 0;
    CreatePlayerControls(form, state, [&made](QWidget* parent) -> FlashPlayer* {
      if (++made == 2) throw std::runtime_error("no second control");
      return new FlashPlayer(parent);
    });
    QCOMPARE(made, 2);
    QVERIFY(!form.PlayerControl);
    QVERIFY(!form.GrabControl);
    QVERIFY(!state.PlayerReady);
    QCOMPARE(form.Panel3->findChildren<FlashPlayer*>().size(), 0);

    // Opening then reports the failure; nothing else breaks.
    Tsure_Form messages(state, form.main_button3, &form);
    MovieControls movie(form, state, messages);
    QStringList shown;
    QTimer answer;
    // OpenFile blocks while its message is up, so this timer answers from within. Once done() has
    // hidden the message the condition is false again, which records each message once.
    connect(&answer, &QTimer::timeout, [&] {
      if (messages.isVisible()) {
        shown << state.Message.Text;
        messages.done(QDialog::Accepted);
      }
    });
    answer.start(5);
    MovieFixtures files;
    movie.OpenFile(files.movie("m.swf"));
    QCOMPARE(shown, QStringList{kOpenFailed});
    // Both are called with PlayerControl null and have to return without touching it.
    movie.playback().SpaceKey();
    movie.playback().PLAY_BUTTONClick();
  }

  void opensAMovie() {
    MovieFixtures files;
    MovieWindow w;
    const QString path = files.movie("hundred.swf", {.frames = 100});
    w.open(path);
    QVERIFY(w.shownMessages.isEmpty());
    QCOMPARE(w.form.path->text(), path);
    QVERIFY(w.state.PlayerReady);
    QCOMPARE(w.state.MovieWidth, 550);
    QCOMPARE(w.state.MovieHeight, 400);
    QCOMPARE(w.form.size_info->text(), QStringLiteral("550 x 400"));
    QCOMPARE(w.form.aspect_info->text(), QStringLiteral("1.38 : 1"));
    // 100 frames: 99 under both labels.
    QCOMPARE(w.form.frame_info->text(), QStringLiteral("99 Frames."));
    QCOMPARE(w.form.work_info->text(), QStringLiteral("99 Frames."));
    QCOMPARE(w.form.total_info->text(), QStringLiteral("Total:99 Frames."));
    QVERIFY(w.form.total_info->isVisible());
    // Frames count from 0, so a movie of 100 frames ends at 99, and the span is 99 - 0.
    QCOMPARE(w.area().StartFrame, 0);
    QCOMPARE(w.area().EndFrame, 99);
    QCOMPARE(w.area().LastFrame, 99);
    QCOMPARE(w.area().FrameSpan, 99);
    QCOMPARE(w.area().CaptureCount, 99);
    QCOMPARE(w.form.SS_EDIT->text(), QStringLiteral("0"));
    QCOMPARE(w.form.ES_EDIT->text(), QStringLiteral("99"));
    QCOMPARE(w.form.pic_width->value(), 550);
    QCOMPARE(w.form.pic_height->value(), 400);
    // The size lock takes the movie's ratio.
    QVERIFY(w.form.CheckBox5->text().endsWith(QStringLiteral("1.38 : 1")));
    QCOMPARE(w.state.MovieAspect, 550.0 / 400.0);
    QVERIFY(w.form.RadioButton1->isChecked());
    QCOMPARE(w.form.IPS->value(), 1);
    QVERIFY(AllEnabled(w.form, true));
    QVERIFY(w.form.OPEN_BUTTON->isEnabled());
    QCOMPARE(w.form.Panel1->x(), 274);
    QCOMPARE(w.form.Panel2->x(), 481);
    QVERIFY(w.form.work_image->isVisible());
    // The bar reaches from the right edge of Panel1 (274 + 11 = 285) to the right edge of Panel2
    // (481 + 11 = 492), hence 207 wide.
    QCOMPARE(w.form.work_image->geometry(), QRect(285, 415, 207, 4));
    QCOMPARE(w.form.PlayerControl->Movie(), path);
    QCOMPARE(w.form.GrabControl->Movie(), path);
    QVERIFY(w.form.PlayerControl->isVisible());
    QCOMPARE(w.form.focusWidget(), w.form.PlayerControl);
    QCOMPARE(w.form.PlayerControl->ScaleMode(), 0);
  }

  void anOpenedMovieStartsPlaying() {
    MovieFixtures files;
    MovieWindow w;
    w.open(files.movie("autoplay.swf", {.frames = 100, .frameRate = 60, .stopsAtStart = false}));
    QVERIFY(w.form.PlayerControl->IsPlaying());
    QTRY_VERIFY(w.form.PlayerControl->CurrentFrame() > 0);
    // The bar follows only once Play is pressed.
    QCOMPARE(w.area().PositionFrame, 0);
    QVERIFY(!w.movie.playback().Timer1.isActive());
  }

  // The panel is 478 x 318. A larger movie is shrunk by its tighter side: 1000 x 500 becomes 478 x
  // 239, and 550 x 400 becomes 437 x 318. A smaller one keeps its size. When the leftover is odd,
  // the spare pixel goes to the left or top: 318 - 239 = 79 puts the top at 40.
  void fitsThePlayerIntoThePanel_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("player");
    QTest::addColumn<QSize>("grab");
    QTest::newRow("wider than the panel") << 1000 << 500 << QRect(0, 40, 478, 239) << QSize(1000, 500);
    QTest::newRow("higher than the panel") << 550 << 400 << QRect(21, 0, 437, 318) << QSize(550, 400);
    QTest::newRow("smaller, centred") << 200 << 101 << QRect(139, 109, 200, 101) << QSize(200, 101);
    // A side of zero takes the panel's length, for the player and for the grab size alike.
    QTest::newRow("zero-size header") << 0 << 0 << QRect(0, 0, 478, 318) << QSize(478, 318);
    QTest::newRow("no height") << 300 << 0 << QRect(89, 0, 300, 318) << QSize(300, 318);
  }
  void fitsThePlayerIntoThePanel() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRect, player);
    QFETCH(QSize, grab);
    MovieFixtures files;
    MovieWindow w;
    w.open(files.movie("fit.swf", {.frames = 2, .width = width, .height = height}));
    QCOMPARE(w.form.PlayerControl->geometry(), player);
    QCOMPARE(w.form.GrabControl->size(), grab);
    QCOMPARE(w.form.GrabControl->x(), 900);
    QCOMPARE(w.form.size_info->text(), QStringLiteral("%1 x %2").arg(grab.width()).arg(grab.height()));
  }

  // A span of 0 switches to the manual mode and hides the total, yet the movie still counts as
  // ready.
  void aMovieOfOneFrameSamplesManually() {
    MovieFixtures files;
    MovieWindow w;
    w.open(files.movie("one.swf", {.frames = 1}));
    QCOMPARE(w.area().FrameSpan, 0);
    QVERIFY(w.form.RadioButton3->isChecked());
    QCOMPARE(w.form.IPS1->value(), 30);
    QVERIFY(!w.form.total_info->isVisible());
    QCOMPARE(w.form.frame_info->text(), QStringLiteral("0 Frames."));
    QVERIFY(w.state.PlayerReady);
    // A second movie of several frames brings the automatic mode back.
    w.open(files.movie("two.swf", {.frames = 2}));
    QVERIFY(w.form.RadioButton1->isChecked());
    QVERIFY(w.form.total_info->isVisible());
  }

  // Content that is no SWF hides the player and clears PlayerReady and the path, while the labels
  // and buttons keep the first movie's state.
  void aRejectedFileLeavesTheEarlierMovieInformation() {
    MovieFixtures files;
    MovieWindow w;
    w.open(files.movie("first.swf", {.frames = 100}));
    w.form.PlayerControl->GotoFrame(30);
    w.open(files.file("notes.swf", "Plain words, no movie at all."));
    QCOMPARE(w.shownMessages, QStringList{kNotSwf});
    QCOMPARE(w.form.path->text(), QString());
    QVERIFY(!w.form.PlayerControl->isVisible());
    QVERIFY(!w.state.PlayerReady);
    QVERIFY(w.form.OPEN_BUTTON->isEnabled());
    QCOMPARE(w.form.frame_info->text(), QStringLiteral("99 Frames."));
    QCOMPARE(w.form.size_info->text(), QStringLiteral("550 x 400"));
    // The frame numbers now mix two files: FrameSpan is still the first movie's 99, while EndFrame
    // and LastFrame below are -1.
    QCOMPARE(w.area().FrameSpan, 99);
    QVERIFY(AllEnabled(w.form, true));
    // The rejected file's numbers are in already.
    QCOMPARE(w.area().EndFrame, -1);
    QCOMPARE(w.area().LastFrame, -1);
    // Stepping does nothing now.
    w.click(w.form.NEXT_BUTTON);
    // The player stood at frame 30 before the rejected load, so 0 shows both the reset and that
    // the enabled button did not step.
    QCOMPARE(w.form.PlayerControl->CurrentFrame(), 0);
    // A good movie afterwards is shown again.
    w.open(files.movie("again.swf", {.frames = 10}));
    QVERIFY(w.form.PlayerControl->isVisible());
    QVERIFY(w.state.PlayerReady);
  }

  // The reverse of a rejected file: here the labels are emptied and the buttons disabled, while
  // both controls stay visible.
  void aFileThatCannotBeReadClearsTheInformation() {
    MovieFixtures files;
    MovieWindow w;
    w.open(files.movie("first.swf", {.frames = 100}));
    w.open(files.file("broken.swf", CorruptCompressedMovie()));
    QCOMPARE(w.shownMessages, QStringList{kOpenFailed});
    QCOMPARE(w.form.path->text(), QString());
    QVERIFY(AllEnabled(w.form, false));
    for (QLabel* label : {w.form.frame_info, w.form.size_info, w.form.aspect_info, w.form.work_info})
      QCOMPARE(label->text(), QString());
    QVERIFY(w.form.PlayerControl->isVisible());
    QVERIFY(w.form.GrabControl->isVisible());
    QVERIFY(w.form.OPEN_BUTTON->isEnabled());
  }

  // An empty path stands for a cancelled dialog. The fixture movie halts on its first frame, so
  // Play() is needed to make the stop observable.
  void cancellingChangesNothingButStopsThePlayer() {
    MovieFixtures files;
    MovieWindow w;
    const QString path = files.movie("kept.swf", {.frames = 100});
    w.open(path);
    w.form.PlayerControl->Play();
    w.open(QString());
    QVERIFY(!w.form.PlayerControl->IsPlaying());
    QCOMPARE(w.form.path->text(), path);
    QCOMPARE(w.form.frame_info->text(), QStringLiteral("99 Frames."));
    QVERIFY(w.form.PlayerControl->isVisible());
    QVERIFY(w.form.OPEN_BUTTON->isEnabled());
  }

  void theOpenDialogOffersMoviesFirst() {
    MovieWindow w;
    QFileDialog* dialog = w.movie.opener().OpenDialog1.get();
    QCOMPARE(dialog->nameFilters(),
             (QStringList{QStringLiteral("Flash SWF *.swf (*.swf)"), QStringLiteral("Other Media *.* (*)")}));
    QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
  }

  void aDroppedMovieOpens() {
    MovieFixtures files;
    MovieWindow w;
    const QString movie = files.movie("dropped.swf", {.frames = 12});
    // The text file is skipped in favour of the local .swf; a web address yields an empty string
    // even though it ends in .swf.
    QCOMPARE(MovieControls::DroppedMovie({QUrl::fromLocalFile(files.file("a.txt", "x")), QUrl::fromLocalFile(movie)}),
             movie);
    QCOMPARE(MovieControls::DroppedMovie({QUrl(QStringLiteral("https://example.com/a.swf"))}), QString());

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(movie)});
    const QPoint at(400, 300);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&w.form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&w.form, &drop);
    QVERIFY(drop.isAccepted());
    // The opening may finish after the drop event has returned, hence the retrying comparison.
    QTRY_COMPARE(w.form.path->text(), movie);
    QCOMPARE(w.form.frame_info->text(), QStringLiteral("11 Frames."));

    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(files.file("b.txt", "x"))});
    QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(&w.form, &refused);
    QVERIFY(!refused.isAccepted());
  }

  // run() blocks until the window closes, so both timers have to be set up before it. The first
  // clicks the splash away; the second waits for the path, notes whether the splash was already
  // gone, and closes the form to end the run.
  void theCommandLineMovieOpensAfterTheSplash() {
    MovieFixtures files;
    const QString movie = files.movie("start.swf", {.frames = 5});
    Program program;
    // Relative to the working directory, as a shell passes it.
    program.setStartupMovie(QDir::current().relativeFilePath(movie));
    QTimer::singleShot(50, [&] {
      if (Tlogo_flash* splash = program.logo_flash())
        QTest::mouseClick(splash->Image1, Qt::LeftButton, {}, QPoint(10, 10));
    });
    QTimer poll;
    bool openedAfterSplash = false;
    connect(&poll, &QTimer::timeout, [&] {
      // The path was given relative but is compared with the absolute one, so the program has to
      // resolve it before showing it.
      if (program.form1().path->text() != movie) return;
      openedAfterSplash = program.logo_flash() == nullptr;
      poll.stop();
      program.form1().close();
    });
    poll.start(10);
    QCOMPARE(program.run(), 0);
    QVERIFY(openedAfterSplash);
    QCOMPARE(program.form1().frame_info->text(), QStringLiteral("4 Frames."));
  }
};

QTEST_MAIN(MovieOpenTest)
#include "movie_open_test.moc"
