/*
 * Runs the whole program once and checks the order of its windows: the splash alone and centred,
 * then the main window, then a normal end. Because run() blocks, a single-shot timer and a polling
 * timer are set up beforehand; they look at the windows and click or close them from inside its
 * event loop.
 */
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "app/shell/program.h"
#include "app/shell/window_geometry.h"
#include "quiet_platform.h"

using namespace tarnwick::app;

class ProgramTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  void splashComesFirstThenTheMainWindowUntilItCloses() {
    Program program;
    QVERIFY(program.logo_flash());
    bool mainHiddenDuringSplash = false;
    bool splashCentred = false;
    QTimer::singleShot(100, [&] {
      Tlogo_flash* splash = program.logo_flash();
      // Leaving early keeps both flags false, so a splash that is missing fails the checks after
      // run().
      if (!splash || !splash->isVisible()) return;
      mainHiddenDuringSplash = !program.form1().isVisible();
      splashCentred = splash->pos() == CenterOnScreen(splash->screen()->geometry().size(), splash->size());
      // A click skips the holds: the splash fades out at once.
      QTest::mouseClick(splash->Image1, Qt::LeftButton, {}, QPoint(10, 10));
    });
    QTimer poll;
    bool mainShown = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!program.form1().isVisible()) return;
      mainShown = true;
      poll.stop();
      program.form1().close();
    });
    // Polling is needed because the main window appears only after the fade, at no fixed time.
    // Closing it lets run() return.
    poll.start(20);
    QCOMPARE(program.run(), 0);
    QVERIFY(mainHiddenDuringSplash);
    QVERIFY(splashCentred);
    QVERIFY(mainShown);
    QVERIFY(!program.logo_flash());  // destroyed once it closed
  }
};

QTEST_MAIN(ProgramTest)
#include "program_test.moc"
