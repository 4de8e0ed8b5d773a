#include <QTest>
#include <QThread>

#include "app/movie/flash_player.h"
#include "movie_fixtures.h"
#include "quiet_platform.h"

using namespace tarnwick;
using namespace tarnwick::app;

class FlashPlayerTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  void loadsAndStepsAMovie() {
    MovieFixtures files;
    FlashPlayer player;
    player.setClockRunning(false);
    const QString path = files.movie("steps.swf", {.frames = 100});
    player.SetMovie(path);
    QCOMPARE(player.Movie(), path);
    QCOMPARE(player.ReadyState(), 4);
    QCOMPARE(player.TotalFrames(), 100);
    QCOMPARE(player.CurrentFrame(), 0);

    player.GotoFrame(50);
    QCOMPARE(player.CurrentFrame(), 50);
    player.Back();
    QCOMPARE(player.CurrentFrame(), 49);
    player.Forward();
    player.Forward();
    QCOMPARE(player.CurrentFrame(), 51);
    player.GotoFrame(1000);
    QCOMPARE(player.CurrentFrame(), 99);

    player.Play();
    QVERIFY(player.IsPlaying());
    player.StopPlay();
    QVERIFY(!player.IsPlaying());
    QCOMPARE(player.CurrentFrame(), 99);
    player.Play();
    player.Stop();
    QVERIFY(!player.IsPlaying());

    player.SetMovie(QString());
    QCOMPARE(player.Movie(), QString());
    QVERIFY(player.ReadyState() != 4);
    QCOMPARE(player.TotalFrames(), 0);
  }

  void rejectsWhatIsNoMovie() {
    MovieFixtures files;
    FlashPlayer player;
    player.SetMovie(files.file("notes.swf", "these are not the bytes of a movie"));
    QVERIFY(player.ReadyState() != 4);
    QCOMPARE(player.TotalFrames(), 0);
    player.SetMovie(files.file("missing/none.swf", {}));
    QVERIFY(player.ReadyState() != 4);
  }

  void paintsTheFrameShownAtItsOwnSize() {
    MovieFixtures files;
    FlashPlayer player;
    player.setClockRunning(false);
    player.resize(275, 200);
    player.SetMovie(files.movie("paint.swf", {.frames = 100}));
    player.GotoFrame(40);
    const Picture picture = player.PaintPicture();
    QCOMPARE(picture.width(), 275);
    QCOMPARE(picture.height(), 200);
    QCOMPARE(picture.bitsPerPixel(), 24);
    // The square (20 px wide at full size, 10 here) has moved 40 px, 20 here.
    QCOMPARE(picture.colorAt(25, 5), (Rgb{255, 0, 0}));
    QCOMPARE(picture.colorAt(15, 5), (Rgb{255, 255, 255}));
    QCOMPARE(picture.colorAt(100, 100), (Rgb{255, 255, 255}));

    // Another size with other proportions: the stage is fitted and centred,
    // the strips around it are black.
    player.resize(400, 200);
    const Picture wide = player.PaintPicture();
    QCOMPARE(wide.width(), 400);
    QCOMPARE(wide.colorAt(10, 100), (Rgb{0, 0, 0}));
    QCOMPARE(wide.colorAt(200, 100), (Rgb{255, 255, 255}));

    // What the widget paints on screen is the same picture.
    const QImage shown = player.grab().toImage();
    QCOMPARE(shown.size(), QSize(400, 200));
    QCOMPARE(QColor(shown.pixel(10, 100)), QColor(Qt::black));
    QCOMPARE(QColor(shown.pixel(200, 100)), QColor(Qt::white));
  }

  void playsByElapsedTime() {
    MovieFixtures files;
    FlashPlayer player;
    player.resize(100, 80);
    player.show();
    player.SetMovie(files.movie("clock.swf", {.frames = 400, .frameRate = 24}));
    player.Play();
    QTRY_VERIFY(player.CurrentFrame() > 2);
    // A busy event loop does not slow the movie: the first wake-up after a
    // stall of half a second plays every tick that fell due meanwhile.
    const int before = player.CurrentFrame();
    QThread::msleep(500);
    QTest::qWait(30);
    QVERIFY2(player.CurrentFrame() - before >= 11, qPrintable(QString::number(player.CurrentFrame() - before)));
    QVERIFY(player.ticksPlayed() >= player.CurrentFrame());
    QVERIFY(player.framesShown() > 0);
  }

  void aPlayerWithoutClockStandsStill() {
    MovieFixtures files;
    FlashPlayer player;
    player.setClockRunning(false);
    player.SetMovie(files.movie("still.swf", {.frames = 100, .frameRate = 60}));
    player.Play();
    QTest::qWait(100);
    QCOMPARE(player.CurrentFrame(), 0);
    // A conversion moves it on its own clock: 500 ms at 60 fps are 30 ticks.
    player.driver().Play();
    player.driver().Pause(std::chrono::milliseconds(500));
    QCOMPARE(player.CurrentFrame(), 30);
  }
};

QTEST_MAIN(FlashPlayerTest)
#include "flash_player_test.moc"
