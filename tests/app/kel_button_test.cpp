/*
 * Tests a button whose picture is a strip of four columns, one per state, and which fades between
 * the normal and the hover column. Enter and leave events are sent straight to the widget and the
 * fade is stepped by hand, so the results do not depend on timing. After each step a test reads
 * one pixel of the shown picture and compares it with a plain column colour or a computed blend.
 * Tests of repainting and of the caption put the button into an exposed window, because they
 * depend on real paint events.
 */
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include "app/shell/fade_blend.h"
#include "app/shell/kel_button.h"
#include "quiet_platform.h"

using tarnwick::app::BlendChannel;
using tarnwick::app::TKelButton;

namespace {

// From normal to hover, red rises, green falls and blue stays equal, so one blended pixel covers
// rounding in both directions and the case without change.
const QRgb kNormal = qRgb(10, 200, 100);
const QRgb kHover = qRgb(250, 20, 100);
const QRgb kPressed = qRgb(0, 0, 255);
const QRgb kDisabled = qRgb(128, 128, 128);

// A strip of four plain columns of `w` x `h`.
QImage PlainStrip(int w, int h) {
  // The column order normal, hover, pressed, disabled is the one the button expects, and a quarter
  // of the strip's width becomes the button's width.
  QImage strip(4 * w, h, QImage::Format_RGB32);
  const QRgb colors[] = {kNormal, kHover, kPressed, kDisabled};
  for (int c = 0; c < 4; ++c)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) strip.setPixel(c * w + x, y, colors[c]);
  return strip;
}

// The expected colour comes from BlendChannel itself, whose rounding is checked with fixed numbers
// in its own test.
QRgb Blended(int alpha) {
  return qRgb(BlendChannel(qRed(kNormal), qRed(kHover), alpha),
              BlendChannel(qGreen(kNormal), qGreen(kHover), alpha),
              BlendChannel(qBlue(kNormal), qBlue(kHover), alpha));
}

void Enter(QWidget& w) {
  // The event goes directly to the widget and is handled before sendEvent returns, so the real
  // pointer plays no part.
  QEnterEvent event(QPointF(2, 2), QPointF(2, 2), w.mapToGlobal(QPointF(2, 2)));
  QApplication::sendEvent(&w, &event);
}

void Leave(QWidget& w) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(&w, &event);
}

// The columns are plain, so one pixel stands for the whole picture as long as no caption is drawn
// over it.
QRgb Shown(const TKelButton& b) { return b.shownPicture().pixel(1, 1); }

// One fade tick as seen from outside: the alpha it blended with and the
// picture shown after it.
struct Tick {
  int alpha;
  QRgb shown;
};

// Runs fade ticks until the fade stops.
QList<Tick> RunFade(TKelButton& b) {
  QList<Tick> ticks;
  // A full fade takes 26 ticks. The guard ends the loop if a fade never stops, and the count
  // checked by the caller then fails.
  for (int guard = 0; guard < 100 && b.isFading(); ++guard) {
    // Read before the step, because fadeStep draws with the current alpha and then moves it on.
    const int alpha = b.alpha();
    b.fadeStep();
    ticks.append({alpha, Shown(b)});
  }
  return ticks;
}

}  // namespace

class KelButtonTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  void blendIsFlooredTowardsTheTarget_data() {
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("expected");
    // 10 + 240 * 128 / 256 = 130. The divisor is 256 and not 255, which is why alpha 255 ends at
    // 254 in the row "alpha 255 stops short".
    QTest::newRow("up half") << 10 << 250 << 128 << 130;
    QTest::newRow("down floors away from a") << 250 << 10 << 10 << 240;  // 250 - 9.375 -> 240
    // Rounding towards zero would give 100 here; the floor makes even the smallest alpha move a
    // falling channel by one.
    QTest::newRow("down by one") << 100 << 99 << 1 << 99;                 // floor(-1/256) = -1
    QTest::newRow("alpha 0 keeps a") << 77 << 200 << 0 << 77;
    QTest::newRow("alpha 255 stops short") << 0 << 255 << 255 << 254;
    QTest::newRow("equal") << 60 << 60 << 200 << 60;
  }
  void blendIsFlooredTowardsTheTarget() {
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, alpha);
    QFETCH(int, expected);
    QCOMPARE(BlendChannel(a, b, alpha), expected);
    // Blending whole images must agree with the single channel result.
    QImage from(1, 1, QImage::Format_RGB32), to(1, 1, QImage::Format_RGB32);
    from.setPixel(0, 0, qRgb(a, a, a));
    to.setPixel(0, 0, qRgb(b, b, b));
    QCOMPARE(qRed(tarnwick::app::BlendTowards(from, to, alpha).pixel(0, 0)), expected);
  }

  void pictureSizesTheButtonAndSwitchesTheFadeOn() {
    TKelButton b;
    QCOMPARE(b.size(), QSize(105, 105));
    QVERIFY(!b.ani());
    b.setPicture(PlainStrip(34, 31));
    // The strip is 4 * 34 = 136 wide, and the button shrinks from its initial 105 x 105 to one
    // column.
    QCOMPARE(b.size(), QSize(34, 31));
    QVERIFY(b.ani());
    QCOMPARE(b.column(TKelButton::Pressed).pixel(0, 0), kPressed);
  }

  void fadeInDrawsAlphaZeroToTwoFiftyThenHover() {
    TKelButton b;
    b.setPicture(PlainStrip(34, 31));
    Enter(b);
    QVERIFY(b.fadeTimer().isActive());
    QCOMPARE(b.fadeTimer().interval(), 10);
    const QList<Tick> ticks = RunFade(b);
    QCOMPARE(ticks.size(), 26);  // alpha 0, 10, ..., 250; the last tick ends on the hover picture
    for (int i = 0; i < 26; ++i) QCOMPARE(ticks[i].alpha, i * 10);
    // The tick with alpha 250 is left out: the next value would pass 255, so that tick ends on the
    // pure hover picture and alpha is set to 255.
    for (int i = 0; i < 25; ++i) QCOMPARE(ticks[i].shown, Blended(i * 10));
    QCOMPARE(ticks.last().shown, kHover);
    QCOMPARE(b.alpha(), 255);
    QVERIFY(!b.fadeTimer().isActive());
  }

  void pressAndReleaseSkipTheFadeAndLeavingFadesOutFrom255() {
    TKelButton b;
    b.setPicture(PlainStrip(34, 31));
    QSignalSpy clicks(&b, &TKelButton::clicked);
    Enter(b);
    b.fadeStep();
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!b.isFading());
    QCOMPARE(Shown(b), kPressed);
    // A press ends the running fade and sets alpha to 255 even though only one step was done, so
    // the later fade-out starts from the full hover picture.
    QCOMPARE(b.alpha(), 255);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(Shown(b), kHover);
    QCOMPARE(clicks.count(), 1);

    Leave(b);
    const QList<Tick> ticks = RunFade(b);
    QCOMPARE(ticks.size(), 26);  // alpha 255, 245, ..., 5; the last tick ends on the normal picture
    for (int i = 0; i < 26; ++i) QCOMPARE(ticks[i].alpha, 255 - i * 10);
    // The last tick has alpha 5, and 5 - 10 falls below 0, so it shows the pure normal picture and
    // leaves alpha at 0.
    for (int i = 0; i < 25; ++i) QCOMPARE(ticks[i].shown, Blended(255 - i * 10));
    QCOMPARE(ticks.last().shown, kNormal);
    QCOMPARE(b.alpha(), 0);
  }

  void reversingHalfWayTurnsRoundWithoutAJump() {
    TKelButton b;
    b.setPicture(PlainStrip(34, 31));
    Enter(b);
    for (int i = 0; i < 5; ++i) b.fadeStep();  // drew 0..40, alpha now 50
    Leave(b);
    b.fadeStep();
    // Leaving keeps alpha at 50 and only turns its direction: the next drawn value is the one the
    // fade-in would have used, followed by 40.
    QCOMPARE(Shown(b), Blended(50));
    b.fadeStep();
    QCOMPARE(Shown(b), Blended(40));
  }

  void releaseOutsideShowsHoverButDoesNotClick() {
    TKelButton b;
    b.setPicture(PlainStrip(34, 31));
    QSignalSpy clicks(&b, &TKelButton::clicked);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    // x = 60 lies outside the 34 pixel wide button. The release still switches from pressed to
    // hover, but clicked is not emitted.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(60, 5));
    QCOMPARE(Shown(b), kHover);
    QCOMPARE(clicks.count(), 0);
  }

  void repaintWhileHoveringShowsTheRestingPicture() {
    QWidget window;
    auto* b = new TKelButton(&window);
    b->setPicture(PlainStrip(34, 31));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Enter(*b);
    RunFade(*b);
    QCOMPARE(Shown(*b), kHover);
    QCoreApplication::processEvents();  // the fade's own drawing reaches the screen
    QCOMPARE(Shown(*b), kHover);
    // No leave event was sent, yet a repaint of the window draws the resting column. The button
    // thus tells its own fade drawing from a repaint that comes from outside.
    window.repaint();
    QCOMPARE(Shown(*b), kNormal);

    b->setEnabled(false);
    window.repaint();
    QCOMPARE(Shown(*b), kDisabled);
  }

  void disabledButtonIgnoresEnterAndLeave() {
    QWidget window;
    auto* b = new TKelButton(&window);
    b->setPicture(PlainStrip(34, 31));
    b->setEnabled(false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Enter(*b);
    QVERIFY(!b->isFading());
    // The disabled column must stay through enter and leave alike, with no fade started by either.
    QCOMPARE(Shown(*b), kDisabled);
    Leave(*b);
    QVERIFY(!b->isFading());
    QCOMPARE(Shown(*b), kDisabled);
  }

  void withoutFadeTheHoverPictureShowsAtOnce() {
    TKelButton b;
    b.setPicture(PlainStrip(34, 31));
    // Has to follow setPicture, which switches the fade on.
    b.setAni(false);
    Enter(b);
    QVERIFY(!b.isFading());
    QCOMPARE(Shown(b), kHover);
    Leave(b);
    QCOMPARE(Shown(b), kNormal);
  }

  void captionIsDrawnTwentyPixelsLeftOfCentreAtNine() {
    QWidget window;
    auto* b = new TKelButton(&window);
    // An 800 pixel strip gives a 200 pixel button with its centre at 100. All columns are white,
    // so every pixel of another colour belongs to the caption.
    QImage strip(4 * 200, 40, QImage::Format_RGB32);
    strip.fill(Qt::white);
    b->setPicture(strip);
    b->setMYText(QStringLiteral("Go"));
    b->setMYTextColor(Qt::red);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.repaint();
    const QImage shown = b->shownPicture();
    // Start values turned inside out: with no caption pixel found, right stays -1 and the check
    // right > left fails.
    int left = shown.width(), top = shown.height(), right = -1;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (shown.pixel(x, y) != qRgb(255, 255, 255)) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
        }
    QVERIFY(right > left);
    // The text starts at y = 9, and the 4 pixels of room allow for the gap a font leaves above its
    // letters.
    QVERIFY2(top >= 9 && top <= 13, qPrintable(QString::number(top)));
    // The text's middle lies 20 pixels left of the button's centre.
    const int middle = (left + right) / 2;
    QVERIFY2(std::abs(middle - (100 - 20)) <= 2, qPrintable(QString::number(middle)));
  }
};

QTEST_MAIN(KelButtonTest)
#include "kel_button_test.moc"
