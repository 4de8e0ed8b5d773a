/*
 * Tests a splash window that fades in, holds, and fades out, with Timer1 stepping the opacity and
 * Timer2 ending a hold. Most tests call the two timer slots by hand through a fixture, so that
 * each tick's opacity can be checked without waiting. They show that a completed fade-in leads to
 * two holds, and that a click cuts short the fade-in or a hold but does not disturb a running
 * fade-out. One last test lets the real timers run through everything.
 */
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include "app/shell/logo_flash.h"
#include "quiet_platform.h"

using tarnwick::app::Tlogo_flash;

namespace {

// The splash shown without its real timers running; the test ticks them.
struct Fixture {
  Tlogo_flash splash;
  Fixture() {
    splash.show();
    // The test is the clock: the timers keep their running state but never fire.
    splash.Timer1.setInterval(24 * 3600 * 1000);
    // A day, 86,400,000 ms, still fits an int. The timers can be started and stopped by the splash
    // as usual, which keeps isActive() meaningful to the tests.
    splash.Timer2.setInterval(24 * 3600 * 1000);
    splash.Timer1.start();
  }
  // Ticks Timer1 `n` times (as long as it would run); returns the opacities applied.
  QList<int> tick(int n) {
    QList<int> applied;
    for (int i = 0; i < n; ++i) {
      // The slot is called whether or not Timer1 is active, so a test must pass the number of
      // ticks that its phase really has.
      splash.Timer1Timer();
      applied.append(splash.appliedOpacity());
    }
    return applied;
  }
  void click() {
    QTest::mousePress(splash.Image1, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(splash.Image1, Qt::LeftButton, {}, QPoint(20, 20));
  }
  // Without the release, so that a test can look at the state while the button is held down.
  void press(Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(splash.Image1, b, {}, QPoint(20, 20));
  }
};

QList<int> Range(int from, int to, int step) {
  QList<int> values;
  // Both ends are included, so Range(0, 255, 15) has 18 values. A step of 0 would not end.
  for (int v = from; step > 0 ? v <= to : v >= to; v += step) values.append(v);
  return values;
}

}  // namespace

class LogoFlashTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  void windowShape() {
    Tlogo_flash splash;
    QCOMPARE(splash.size(), QSize(430, 239));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(splash.Image1->geometry(), QRect(0, 0, 430, 239));
    QCOMPARE(splash.appliedOpacity(), 0);
    QCOMPARE(splash.Timer1.interval(), 30);
    QCOMPARE(splash.Timer2.interval(), 2000);
    QVERIFY(!splash.Timer1.isActive());
  }

  void timelineWithoutClicksHoldsTwice() {
    Fixture f;
    // Each tick applies the level and then raises it by 15, so 18 ticks apply 0 to 255 and leave
    // the level at 18 * 15 = 270.
    QCOMPARE(f.tick(18), Range(0, 255, 15));
    QVERIFY(f.splash.Timer1.isActive());
    // The level is 270: the next tick starts the first hold.
    QCOMPARE(f.tick(1), QList<int>{255});
    QVERIFY(!f.splash.Timer1.isActive());
    QVERIFY(f.splash.Timer2.isActive());
    QCOMPARE(f.splash.level(), 270);

    f.splash.Timer2Timer();
    QVERIFY(f.splash.fadingOut());
    QVERIFY(f.splash.Timer1.isActive());
    // The level was raised to 270 before the fade-out began: a second hold.
    QCOMPARE(f.tick(1), QList<int>{255});
    QVERIFY(f.splash.Timer2.isActive());
    QVERIFY(!f.splash.Timer1.isActive());

    f.splash.Timer2Timer();
    // The second hold leaves the level at 245, so the fade-out goes on from there by 10 a tick.
    // The tick that applies 5 also hides the window and stops the timer.
    QCOMPARE(f.tick(24), Range(245, 15, -10));
    QVERIFY(f.splash.isVisible());
    QCOMPARE(f.tick(1), QList<int>{5});
    QVERIFY(!f.splash.isVisible());
    QVERIFY(!f.splash.Timer1.isActive());
  }

  void clickWhileFadingInFadesOutWithoutHold() {
    Fixture f;
    f.tick(4);
    // Four ticks have applied only 0, 15, 30 and 45. The press jumps to full opacity and starts
    // Timer2; the fade-out waits for the release.
    f.press();
    QCOMPARE(f.splash.appliedOpacity(), 255);
    QVERIFY(f.splash.Timer2.isActive());
    QTest::mouseRelease(f.splash.Image1, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(f.splash.fadingOut());
    QVERIFY(!f.splash.Timer2.isActive());
    QVERIFY(f.splash.Timer1.isActive());
    QCOMPARE(f.tick(3), (QList<int>{255, 245, 235}));
  }

  void anyMouseButtonCounts() {
    Fixture f;
    f.tick(2);
    f.press(Qt::RightButton);
    QCOMPARE(f.splash.appliedOpacity(), 255);
    QVERIFY(f.splash.Timer2.isActive());
  }

  void clickDuringFirstHoldGivesOneMoreHold() {
    Fixture f;
    f.tick(19);
    QCOMPARE(f.splash.level(), 270);
    f.click();
    QVERIFY(f.splash.Timer1.isActive());
    f.tick(1);
    QVERIFY(f.splash.Timer2.isActive());  // the second hold
    // The tick that starts the second hold has already lowered the level from 255 to 245, the
    // first opacity of the fade-out to come.
    QCOMPARE(f.splash.level(), 245);
  }

  void clickDuringSecondHoldFadesOutAtOnce() {
    Fixture f;
    f.tick(19);
    f.splash.Timer2Timer();
    f.tick(1);
    QVERIFY(f.splash.Timer2.isActive());
    f.click();
    QVERIFY(!f.splash.Timer2.isActive());
    // Ticks go straight on from 245, as they would after the hold had run out.
    QCOMPARE(f.tick(2), (QList<int>{245, 235}));
  }

  void clickWhileFadingOutDoesNothing() {
    Fixture f;
    f.tick(19);
    f.splash.Timer2Timer();
    f.tick(1);
    f.splash.Timer2Timer();
    // These ticks apply 245, 235 and 225, so the click arrives in the middle of the fade-out.
    f.tick(3);
    const int level = f.splash.level();
    f.click();
    QCOMPARE(f.splash.level(), level);
    QVERIFY(f.splash.Timer1.isActive());
    QVERIFY(!f.splash.Timer2.isActive());
  }

  void realTimersRunTheWholeTimeline() {
    Tlogo_flash splash;
    QElapsedTimer clock;
    clock.start();
    splash.show();
    // The timeline has 18 + 1 + 1 + 25 = 45 ticks of 30 ms, or 1350 ms, besides the holds. The
    // timeout leaves ample room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 15000);
    // Two holds of 2000 ms lie between the fade-in and the fade-out.
    QVERIFY2(clock.elapsed() >= 4000, qPrintable(QString::number(clock.elapsed())));
    // The window is hidden at opacity 5; 0 is not applied again at the end.
    QCOMPARE(splash.appliedOpacity(), 5);
  }
};

QTEST_MAIN(LogoFlashTest)
#include "logo_flash_test.moc"
