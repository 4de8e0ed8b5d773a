#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "app/shell/kel_button.h"
#include "movie_fixtures.h"
#include "movie_window.h"
#include "quiet_platform.h"

using namespace tarnwick::app;

namespace {

// Types into a box, over its selection if it has one.
void Type(QLineEdit* box, const QString& keys) {
  box->setFocus();
  QTest::keyClicks(box, keys);
}

}  // namespace

class WorkAreaTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  void draggingTheMarkers() {
    MovieFixtures files;
    MovieWindow w;
    w.open(files.movie("m101.swf", {.frames = 101}));
    // Start marker dropped at left 377: Round(103 / 2.07) = 50.
    w.dragMarker(w.form.Panel1, 103);
    QVERIFY(!w.movie.selection().dragging());
    QCOMPARE(w.form.Panel1->x(), 377);
    QCOMPARE(w.area().StartFrame, 50);
    QCOMPARE(w.area().PositionFrame, 50);
    QCOMPARE(w.player().CurrentFrame(), 50);
    QCOMPARE(w.form.SS_EDIT->text(), QStringLiteral("50"));
    QCOMPARE(w.form.work_info->text(), QStringLiteral("50 Frames."));
    QCOMPARE(w.form.total_info->text(), QStringLiteral("Total:50 Frames."));
    QCOMPARE(w.form.work_image->geometry(), QRect(388, 415, 104, 4));

    // The end marker cannot pass the start marker: it stops one pixel right
    // of it, and stays where it was dropped.
    w.dragMarker(w.form.Panel2, -300);
    QCOMPARE(w.form.Panel2->x(), 378);
    QCOMPARE(w.area().EndFrame, 50);
    QCOMPARE(w.form.ES_EDIT->text(), QStringLiteral("50"));
    QCOMPARE(w.form.work_image->geometry(), QRect(388, 415, 1, 4));
    // Back to its right end: 207 pixels are the last frame.
    w.dragMarker(w.form.Panel2, 400);
    QCOMPARE(w.form.Panel2->x(), 481);
    QCOMPARE(w.area().EndFrame, 100);
    QCOMPARE(w.form.work_info->text(), QStringLiteral("50 Frames."));

    // The start marker cannot go left of 274 nor reach the end marker.
    w.dragMarker(w.form.Panel1, -500);
    QCOMPARE(w.form.Panel1->x(), 274);
    QCOMPARE(w.area().StartFrame, 0);
    w.dragMarker(w.form.Panel1, 500);
    QCOMPARE(w.form.Panel1->x(), 480);
    // Offset 206 gives frame 100, the last one, which becomes one before it.
    QCOMPARE(w.area().StartFrame, 99);
  }

  void theEndMarkerAtItsLeftmostGivesFrameOne() {
    MovieFixtures files;
    MovieWindow w;
    w.open(files.movie("m101.swf", {.frames = 101}));
    w.dragMarker(w.form.Panel2, -400);
    QCOMPARE(w.form.Panel2->x(), 275);
    QCOMPARE(w.area().EndFrame, 1);
    QCOMPARE(w.form.ES_EDIT->text(), QStringLiteral("1"));
  }

  void markersAreIdleWithoutAMultiFrameMovie() {
    MovieFixtures files;
    MovieWindow w;
    w.dragMarker(w.form.Panel1, 50);
    QCOMPARE(w.form.Panel1->x(), 274);
    QVERIFY(!w.movie.selection().dragging());
    w.open(files.movie("one.swf", {.frames = 1}));
    w.dragMarker(w.form.Panel1, 50);
    QCOMPARE(w.form.Panel1->x(), 274);
    QCOMPARE(w.area().StartFrame, 0);
  }

  void aReleaseAnywhereEndsTheDrag() {
    MovieFixtures files;
    MovieWindow w;
    w.open(files.movie("m101.swf", {.frames = 101}));
    QTest::mousePress(w.form.Panel1, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(w.movie.selection().dragging());
    QTest::mouseRelease(w.form.PaintBox1, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!w.movie.selection().dragging());
    QCOMPARE(w.area().StartFrame, 0);
    // A right button does not drag.
    QTest::mousePress(w.form.Panel1, Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(!w.movie.selection().dragging());
    QTest::mouseRelease(w.form.Panel1, Qt::RightButton, {}, QPoint(5, 5));
  }

  void theFrameButtonsTakeTheCurrentFrame() {
    MovieFixtures files;
    MovieWindow w;
    w.open(files.movie("m101.swf", {.frames = 101}));
    w.player().GotoFrame(20);
    w.click(w.form.SpeedButton1);
    QCOMPARE(w.area().StartFrame, 20);
    QCOMPARE(w.form.Panel1->x(), 274 + 41);  // Round(20 * 2.07)
    QCOMPARE(w.form.SS_EDIT->text(), QStringLiteral("0"));  // not rewritten
    QCOMPARE(w.form.work_info->text(), QStringLiteral("80 Frames."));

    w.player().GotoFrame(60);
    w.click(w.form.SpeedButton2);
    QCOMPARE(w.area().EndFrame, 60);
    QCOMPARE(w.form.Panel2->x(), 274 + 124);  // Round(124.2)
    QCOMPARE(w.form.ES_EDIT->text(), QStringLiteral("60"));
    QCOMPARE(w.form.work_info->text(), QStringLiteral("40 Frames."));
    QCOMPARE(w.form.work_image->geometry(), QRect(326, 415, 83, 4));

    // "StartFrame" after the end is taken as it is; "EndFrame" on frame 0
    // does nothing.
    w.player().GotoFrame(80);
    w.click(w.form.SpeedButton1);
    QCOMPARE(w.area().StartFrame, 80);
    QCOMPARE(w.form.work_info->text(), QStringLiteral("-20 Frames."));
    QCOMPARE(w.form.work_image->width(), 0);
    w.player().GotoFrame(0);
    w.click(w.form.SpeedButton2);
    QCOMPARE(w.area().EndFrame, 60);
    QCOMPARE(w.area().PositionFrame, 0);
  }

  void typedStartAndEnd() {
    MovieFixtures files;
    MovieWindow w;
    w.open(files.movie("m101.swf", {.frames = 101}));
    w.form.ES_EDIT->selectAll();
    Type(w.form.ES_EDIT, QStringLiteral("20"));
    QCOMPARE(w.area().EndFrame, 20);
    QCOMPARE(w.player().CurrentFrame(), 20);
    QCOMPARE(w.form.Panel2->x(), 274 + 41);

    // A start beyond the end is accepted: the markers cross and the work
    // area's length is negative.
    w.form.SS_EDIT->selectAll();
    Type(w.form.SS_EDIT, QStringLiteral("50"));
    QCOMPARE(w.area().StartFrame, 50);
    QCOMPARE(w.area().PositionFrame, 50);
    QCOMPARE(w.form.Panel1->x(), 274 + 103);
    QVERIFY(w.form.Panel1->x() > w.form.Panel2->x());
    QCOMPARE(w.form.work_image->width(), 0);
    QCOMPARE(w.form.work_info->text(), QStringLiteral("-30 Frames."));

    // Beyond the movie: the start becomes two before the last frame.
    w.form.SS_EDIT->selectAll();
    Type(w.form.SS_EDIT, QStringLiteral("500"));
    QCOMPARE(w.form.SS_EDIT->text(), QStringLiteral("99"));
    QCOMPARE(w.area().StartFrame, 99);

    // An end at or below the start becomes the start plus one at once.
    w.form.SS_EDIT->selectAll();
    Type(w.form.SS_EDIT, QStringLiteral("30"));
    w.form.ES_EDIT->selectAll();
    Type(w.form.ES_EDIT, QStringLiteral("1"));
    QCOMPARE(w.form.ES_EDIT->text(), QStringLiteral("31"));
    QCOMPARE(w.area().EndFrame, 31);
    QCOMPARE(w.form.work_info->text(), QStringLiteral("1 Frames."));
    // Beyond the movie: the last frame.
    w.form.ES_EDIT->selectAll();
    Type(w.form.ES_EDIT, QStringLiteral("7000"));
    QCOMPARE(w.form.ES_EDIT->text(), QStringLiteral("100"));
    QCOMPARE(w.area().EndFrame, 100);
  }

  void onlyDigitsAreTyped() {
    MovieFixtures files;
    MovieWindow w;
    w.open(files.movie("m101.swf", {.frames = 101}));
    w.form.SS_EDIT->selectAll();
    Type(w.form.SS_EDIT, QStringLiteral("1a-2 "));
    QCOMPARE(w.form.SS_EDIT->text(), QStringLiteral("12"));
    QCOMPARE(w.area().StartFrame, 12);
    // Backspace is discarded; Delete works.
    QTest::keyClick(w.form.SS_EDIT, Qt::Key_Backspace);
    QCOMPARE(w.form.SS_EDIT->text(), QStringLiteral("12"));
    w.form.SS_EDIT->setCursorPosition(0);
    QTest::keyClick(w.form.SS_EDIT, Qt::Key_Delete);
    QCOMPARE(w.form.SS_EDIT->text(), QStringLiteral("2"));
    QCOMPARE(w.area().StartFrame, 2);
    // An empty box counts as 0.
    QTest::keyClick(w.form.SS_EDIT, Qt::Key_Delete);
    QCOMPARE(w.form.SS_EDIT->text(), QString());
    QCOMPARE(w.area().StartFrame, 0);
    QCOMPARE(w.form.SS_EDIT->contextMenuPolicy(), Qt::PreventContextMenu);
    // Keys that type no character keep working: Tab leaves the box.
    QCOMPARE(w.form.focusWidget(), w.form.SS_EDIT);
    QTest::keyClick(w.form.SS_EDIT, Qt::Key_Tab);
    QVERIFY(w.form.focusWidget() != w.form.SS_EDIT);
  }

  void typingIsIgnoredWithoutAnAcceptedMovie() {
    MovieFixtures files;
    MovieWindow w;
    Type(w.form.SS_EDIT, QStringLiteral("5"));
    QCOMPARE(w.area().StartFrame, 0);
    QCOMPARE(w.form.Panel1->x(), 274);
    w.open(files.movie("m101.swf", {.frames = 101}));
    w.open(files.file("words.swf", "no movie"));
    w.form.SS_EDIT->selectAll();
    Type(w.form.SS_EDIT, QStringLiteral("40"));
    QCOMPARE(w.area().StartFrame, 0);
    QCOMPARE(w.form.Panel1->x(), 274);
  }

  void captureCountFollowsTheWorkArea_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<double>("perCapture");
    QTest::addColumn<QString>("total");
    QTest::newRow("2.5 rounds to 2") << 10 << 15 << 2.0 << "Total:2 Frames.";
    QTest::newRow("3.5 rounds to 4") << 10 << 17 << 2.0 << "Total:4 Frames.";
    QTest::newRow("rounds to 0: frames per capture shown") << 10 << 12 << 5.0 << "Total:5 Frames.";
  }
  void captureCountFollowsTheWorkArea() {
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(double, perCapture);
    QFETCH(QString, total);
    MovieFixtures files;
    MovieWindow w;
    w.open(files.movie("m101.swf", {.frames = 101}));
    w.area().FramesPerCapture = perCapture;
    w.form.ES_EDIT->selectAll();
    Type(w.form.ES_EDIT, QString::number(end));
    w.form.SS_EDIT->selectAll();
    Type(w.form.SS_EDIT, QString::number(start));
    QCOMPARE(w.form.total_info->text(), total);
    QCOMPARE(w.form.work_info->text(), QStringLiteral("%1 Frames.").arg(end - start));
  }
};

QTEST_MAIN(WorkAreaTest)
#include "work_area_test.moc"
