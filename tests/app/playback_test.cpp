#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "app/shell/key_preview.h"

#include "app/movie/bar_scale.h"
#include "app/shell/kel_button.h"
#include "movie_fixtures.h"
#include "movie_window.h"
#include "quiet_platform.h"

using namespace tarnwick::app;

namespace {

// Whether column x of the composed bar shows the fill picture.
bool Filled(const MovieWindow& w, int x) {
  const QImage& bar = w.state.BarBitmap;
  const QImage& column = w.form.Image2;
  for (int y = 0; y < bar.height(); ++y)
    if (bar.pixelColor(x, y) != column.pixelColor(0, y)) return false;
  return true;
}

int FilledColumns(const MovieWindow& w) {
  int n = 0;
  for (int x = 0; x < w.state.BarBitmap.width(); ++x) n += Filled(w, x) ? 1 : 0;
  return n;
}

}  // namespace

class PlaybackTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  void barScale_data() {
    QTest::addColumn<qint64>("frame");
    QTest::addColumn<qint64>("span");
    QTest::addColumn<qint64>("pixel");
    QTest::newRow("q = 0.5, 0.5 rounds down to even") << qint64{1} << qint64{414} << qint64{0};
    QTest::newRow("q = 0.5, 1.5 rounds up to even") << qint64{3} << qint64{414} << qint64{2};
    QTest::newRow("last frame") << qint64{414} << qint64{414} << qint64{207};
    // q = 2.07 held as a double is a little less: 103.4999... rounds down.
    QTest::newRow("101 frames, q held as a double") << qint64{50} << qint64{100} << qint64{103};
    QTest::newRow("more frames than pixels") << qint64{1000} << qint64{2000} << qint64{103};
  }
  void barScale() {
    QFETCH(qint64, frame);
    QFETCH(qint64, span);
    QFETCH(qint64, pixel);
    QCOMPARE(FrameToPixel(frame, span), pixel);
  }

  void pixelToFrame_data() {
    QTest::addColumn<qint64>("pixel");
    QTest::addColumn<qint64>("span");
    QTest::addColumn<qint64>("frame");
    QTest::newRow("49.76 gives 50") << qint64{103} << qint64{100} << qint64{50};
    QTest::newRow("right end") << qint64{207} << qint64{100} << qint64{100};
    QTest::newRow("first pixel") << qint64{0} << qint64{100} << qint64{0};
    QTest::newRow("beyond the bar") << qint64{212} << qint64{100} << qint64{102};
    QTest::newRow("q = 0.5, ties to even") << qint64{1} << qint64{414} << qint64{2};
  }
  void pixelToFrame() {
    QFETCH(qint64, pixel);
    QFETCH(qint64, span);
    QFETCH(qint64, frame);
    QCOMPARE(PixelToFrame(pixel, span), frame);
  }

  void theBarFillsUpToThePosition() {
    MovieFixtures files;
    MovieWindow w;
    w.open(files.movie("m415.swf", {.frames = 415}));
    QCOMPARE(w.area().FrameSpan, 414);
    struct {
      qint64 position;
      int columns;  // from x = 6
    } cases[] = {{0, 1}, {1, 1}, {3, 3}, {414, 208}};
    for (const auto& c : cases) {
      w.area().PositionFrame = c.position;
      w.movie.bar().PaintBox1Paint();
      QCOMPARE(FilledColumns(w), c.columns);
      QVERIFY(Filled(w, 6));
      QVERIFY(Filled(w, 5 + c.columns));
      QVERIFY(!Filled(w, 6 + c.columns));
    }
    // The bar on screen is the composed picture.
    const QImage shown = w.form.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.pixelColor(213, 7), w.state.BarBitmap.pixelColor(213, 7));
  }

  void clicksOnTheBarSeek() {
    MovieFixtures files;
    MovieWindow w;
    w.open(files.movie("m101.swf", {.frames = 101}));
    w.click(w.form.PaintBox1, {109, 7});
    QCOMPARE(w.area().PositionFrame, 50);
    QCOMPARE(w.player().CurrentFrame(), 50);
    QCOMPARE(w.form.SS_EDIT->text(), QStringLiteral("50"));
    // Neither marker nor the start frame follow a click.
    QCOMPARE(w.area().StartFrame, 0);
    QCOMPARE(w.form.Panel1->x(), 274);
    QVERIFY(Filled(w, 6 + 103));
    QVERIFY(!Filled(w, 7 + 103));

    w.click(w.form.PaintBox1, {6, 7});
    QCOMPARE(w.area().PositionFrame, 0);
    QCOMPARE(w.player().CurrentFrame(), 0);
    w.click(w.form.PaintBox1, {200, 7});
    w.click(w.form.PaintBox1, {5, 7});  // left of the first frame: nothing
    QCOMPARE(w.area().PositionFrame, 94);
    // The last pixels of the box lie beyond the last frame.
    w.click(w.form.PaintBox1, {218, 7});
    QCOMPARE(w.area().PositionFrame, 102);
    QCOMPARE(w.player().CurrentFrame(), 100);
  }

  void theBarIsInertWithoutAMultiFrameMovie() {
    MovieFixtures files;
    MovieWindow w;
    w.click(w.form.PaintBox1, {100, 7});
    QCOMPARE(w.area().PositionFrame, 0);
    w.open(files.movie("one.swf", {.frames = 1}));
    w.click(w.form.PaintBox1, {100, 7});
    QCOMPARE(w.area().PositionFrame, 0);
    QCOMPARE(w.form.SS_EDIT->text(), QStringLiteral("0"));
    // Nothing is drawn: the paint box shows the window behind it.
    const QImage shown = w.form.grab(w.form.PaintBox1->geometry()).toImage();
    const QImage skin = w.form.MAIN_IMAGE->pixmap().toImage().copy(w.form.PaintBox1->geometry());
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), skin.convertToFormat(QImage::Format_RGB32));
  }

  void playStopsAtTheEndOfTheWorkArea() {
    MovieFixtures files;
    MovieWindow w;
    w.open(files.movie("fast.swf", {.frames = 100, .frameRate = 120}));
    w.area().EndFrame = 12;
    w.click(w.form.PLAY_BUTTON);
    QVERIFY(w.player().IsPlaying());
    QVERIFY(w.movie.playback().Timer1.isActive());
    QCOMPARE(w.movie.playback().Timer1.interval(), 30);
    QTRY_VERIFY(!w.movie.playback().Timer1.isActive());
    QVERIFY(!w.player().IsPlaying());
    // Stopped at the first tick that found the end reached or passed; the
    // position is not moved back.
    QVERIFY(w.area().PositionFrame >= 12);
    QCOMPARE(w.area().PositionFrame, w.player().CurrentFrame());
    QCOMPARE(w.form.SS_EDIT->text(), QString::number(w.area().PositionFrame));

    // Play at or after the end starts again from the start frame.
    w.area().StartFrame = 5;
    w.click(w.form.PLAY_BUTTON);
    QVERIFY(w.player().CurrentFrame() < 12);
    QVERIFY(w.player().CurrentFrame() >= 5);
    w.click(w.form.PAUSE_BUTTON);
    QVERIFY(!w.player().IsPlaying());
    QVERIFY(!w.movie.playback().Timer1.isActive());

    // Before the end, play goes on from where the movie is, also before the
    // start frame.
    w.player().GotoFrame(2);
    w.click(w.form.PLAY_BUTTON);
    QVERIFY(w.player().CurrentFrame() <= 3);
    w.click(w.form.STOP_BUTTON);
    QVERIFY(!w.player().IsPlaying());
    QVERIFY(!w.movie.playback().Timer1.isActive());
    QCOMPARE(w.player().CurrentFrame(), 5);
    QCOMPARE(w.area().PositionFrame, 5);
    QCOMPARE(w.form.SS_EDIT->text(), QStringLiteral("5"));
  }

  void stepsOneFrame() {
    MovieFixtures files;
    MovieWindow w;
    w.open(files.movie("steps.swf", {.frames = 100}));
    w.click(w.form.NEXT_BUTTON);
    w.click(w.form.NEXT_BUTTON);
    QCOMPARE(w.player().CurrentFrame(), 2);
    w.click(w.form.PREV_BUTTON);
    QCOMPARE(w.player().CurrentFrame(), 1);
    // The bar and the start box stay as they were.
    QCOMPARE(w.area().PositionFrame, 0);
    QCOMPARE(w.form.SS_EDIT->text(), QStringLiteral("0"));
  }

  void spaceTogglesPlayback() {
    MovieFixtures files;
    MovieWindow w;
    // Before any movie the buttons are disabled, yet Space runs the play
    // handler on the empty player.
    QVERIFY(!w.form.PLAY_BUTTON->isEnabled());
    QTest::keyClick(&w.form, Qt::Key_Space);
    QVERIFY(w.movie.playback().Timer1.isActive());
    QTRY_VERIFY(!w.movie.playback().Timer1.isActive());
    QCOMPARE(w.form.SS_EDIT->text(), QStringLiteral("0"));

    w.open(files.movie("space.swf", {.frames = 400, .frameRate = 24}));
    QSignalSpy spy(w.form.keyPreview(), &KeyPreview::spacePressed);
    QTest::keyClick(w.form.path, Qt::Key_Space);
    QCOMPARE(spy.count(), 1);
    QVERIFY(w.player().IsPlaying());
    QVERIFY(w.movie.playback().Timer1.isActive());
    // A pause by Space leaves the timer following the still position.
    QTest::keyClick(w.form.SS_EDIT, Qt::Key_Space);
    QVERIFY(!w.player().IsPlaying());
    QVERIFY(w.movie.playback().Timer1.isActive());
    QTRY_COMPARE(w.area().PositionFrame, w.player().CurrentFrame());
    QCOMPARE(w.form.SS_EDIT->text(), QString::number(w.player().CurrentFrame()));
  }
};

QTEST_MAIN(PlaybackTest)
#include "playback_test.moc"
