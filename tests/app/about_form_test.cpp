/*
 * Checks the about window in two ways: its fixed layout and texts, and its reaction to clicks. For
 * the click on the link, UrlRecorder takes the place of the desktop's URL handler, so no browser
 * is opened.
 */
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include "app/shell/about_form.h"
#include "app/shell/kel_button.h"
#include "app/shell/links.h"
#include "app/shell/window_geometry.h"
#include "quiet_platform.h"

using namespace tarnwick::app;

// Receives the addresses the program asks the desktop to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  // Called by name through Qt's meta-object system, so it has to stay a slot with this name and a
  // QUrl parameter.
  void open(const QUrl& url) { opened.append(url); }
};

class AboutFormTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  void layoutAndTexts() {
    Tabout_form about;
    QCOMPARE(about.size(), QSize(400, 234));
    QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(about.mask(), RoundedWindowRegion(QSize(400, 234)));
    QCOMPARE(about.Image1->geometry(), QRect(0, 0, 400, 234));
    QCOMPARE(about.Label6->pos(), QPoint(361, 69));
    QCOMPARE(about.Label6->text(), QStringLiteral("4.1"));
    QVERIFY(about.Label6->font().bold());
    QCOMPARE(about.Label4->pos(), QPoint(24, 164));
    QCOMPARE(about.Label4->text(), QStringLiteral("Learn more information please visit"));
    QCOMPARE(about.Label2->pos(), QPoint(24, 180));
    QCOMPARE(about.Label2->text(), HomePageUrl());
    QVERIFY(about.Label2->font().underline());
    QCOMPARE(about.Label2->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(about.KelButton2->geometry(), QRect(343, 1, 45, 19));
  }

  void linkOpensTheWebPageAndCloseButtonCloses() {
    UrlRecorder recorder;
    const QString scheme = QUrl(HomePageUrl()).scheme();
    // The handler is tied to the home page's own scheme, so the test still holds if that scheme
    // changes.
    QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    Tabout_form about;
    about.show();
    QTest::mouseClick(about.Label2, Qt::LeftButton, {}, QPoint(3, 3));
    // Qt keeps a pointer to the recorder, so it is unregistered before the checks, which may leave
    // the function early.
    QDesktopServices::unsetUrlHandler(scheme);
    QCOMPARE(recorder.opened, QList<QUrl>{QUrl(HomePageUrl())});
    // Following the link must leave the window open; only the button closes it.
    QVERIFY(about.isVisible());
    QTest::mouseClick(about.KelButton2, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!about.isVisible());
  }
};

QTEST_MAIN(AboutFormTest)
#include "about_form_test.moc"
