/*
 * Tests the message dialog that asks or tells the user something and reports the answer through
 * flags in the shared AppState. A caller writes the kind and the text into the state and shows the
 * dialog; showing clears the old flags and arranges the buttons. A button then sets its flags and
 * hides the dialog, and the caller reads them from the state. The tests follow that path with
 * synthetic events, first on the dialog itself and at the end through ShowFileMessage(), which
 * does the whole exchange in one modal call.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <array>

#include "app/shell/app_state.h"
#include "app/shell/kel_button.h"
#include "app/shell/kel_image.h"
#include "app/shell/message_call.h"
#include "app/shell/skin/skin.h"
#include "app/shell/sure_form.h"
#include "app/shell/window_geometry.h"
#include "quiet_platform.h"

using namespace tarnwick::app;

// Makes MessageKind usable as a test table column, which is stored in a QVariant.
Q_DECLARE_METATYPE(MessageKind)

namespace {

// A dialog with its own state, shown like a caller would.
struct Fixture {
  // The order of declaration matters: the dialog is built from the state and the strip, so both
  // come first. The strip is kept as a member because the tests cut the expected button faces from
  // it.
  AppState state;
  QImage strip = skin::DialogButtons();
  Tsure_Form dialog{state, strip};

  // The state is filled in before showing because the dialog takes kind and text from it at that
  // moment. show() does nothing on a visible widget, so hide() comes first to make a second call
  // count as a new showing.
  void showAs(MessageKind kind, const QString& text = QStringLiteral("text")) {
    state.Message.Kind = kind;
    state.Message.Text = text;
    dialog.hide();
    dialog.show();
  }
  // The test tables address buttons by their position here: 0 OK, 1 Yes to all, 2 No, 3 Cancel. A
  // new order would change the meaning of their rows.
  QList<TKelImage*> all() const {
    return {dialog.OK_button, dialog.YESALL_button, dialog.NO_button, dialog.cancel_button};
  }
};

struct Flags {
  bool accepted, yesToAll, cancelled;
};

// Returns a copy, so a result taken earlier does not change when the dialog sets or clears the
// flags again.
Flags FlagsOf(const AppState& s) {
  return {s.Message.Accepted, s.Message.YesToAll, s.Message.Cancelled};
}

}  // namespace

// Tests get a new state and dialog from their own Fixture, so a flag or button position cannot
// carry over from one test to another.
class SureFormTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  void windowIsABorderlessPictureWithItsCloseButton() {
    Fixture f;
    QCOMPARE(f.dialog.size(), QSize(363, 197));
    QVERIFY(f.dialog.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(f.dialog.Image1->geometry(), QRect(0, 0, 363, 197));
    QCOMPARE(f.dialog.Label1->pos(), QPoint(56, 70));
    QCOMPARE(f.dialog.Label1->font().pixelSize(), 12);
    QCOMPARE(f.dialog.KelButton2->geometry(), QRect(306, 1, 45, 19));
    QCOMPARE(f.dialog.mask(), RoundedWindowRegion(QSize(363, 197)));
    // No message has been shown yet, so this is the kind a new state starts with.
    QCOMPARE(f.state.Message.Kind, MessageKind::Confirm);
  }

  void buttonsShownPerKind_data() {
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<QList<int>>("lefts");  // OK, Yes to all, No, Cancel; -1 hidden
    QTest::newRow("Confirm") << MessageKind::Confirm << QList<int>{96, -1, -1, 192};
    QTest::newRow("Notice") << MessageKind::Notice << QList<int>{142, -1, -1, -1};
    // With all four buttons up, the left edges are 75 apart, which is the button width, so the
    // buttons touch without overlapping.
    QTest::newRow("OverwriteQuery") << MessageKind::OverwriteQuery << QList<int>{32, 107, 182, 257};
  }
  void buttonsShownPerKind() {
    QFETCH(MessageKind, kind);
    QFETCH(QList<int>, lefts);
    Fixture f;
    f.showAs(kind);
    const auto buttons = f.all();
    // lefts[i] serves twice: a negative value means hidden, any other is the expected x. The row
    // at y = 148 and the size of 75 x 29 are the same for all kinds.
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(buttons[i]->isVisible(), lefts[i] >= 0);
      if (lefts[i] >= 0) QCOMPARE(buttons[i]->geometry(), QRect(lefts[i], 148, 75, 29));
    }
  }

  // The query leaves four buttons up with OK at x = 32. The notice after it must hide three of
  // them and also move OK to 142, so positions have to be set anew at each showing.
  void noticeAfterOverwriteQueryShowsOnlyOk() {
    Fixture f;
    f.showAs(MessageKind::OverwriteQuery);
    f.dialog.hide();
    f.showAs(MessageKind::Notice);
    QVERIFY(f.dialog.OK_button->isVisible());
    QCOMPARE(f.dialog.OK_button->pos(), QPoint(142, 148));
    QVERIFY(!f.dialog.YESALL_button->isVisible());
    QVERIFY(!f.dialog.NO_button->isVisible());
    QVERIFY(!f.dialog.cancel_button->isVisible());
  }

  void facesAreCutFromTheStrip() {
    Fixture f;
    f.showAs(MessageKind::OverwriteQuery);
    // A face is 75 x 29. The columns at x = 0, 75 and 150 are the normal, hovered and pressed
    // faces; the row is the y at which the button's faces start, such as 87 = 3 * 29 for Cancel.
    const struct {
      TKelImage* button;
      int row;
    } cases[] = {{f.dialog.OK_button, 58}, {f.dialog.cancel_button, 87},
                 {f.dialog.YESALL_button, 174}, {f.dialog.NO_button, 203}};
    for (const auto& c : cases) {
      QCOMPARE(c.button->picture(), f.strip.copy(0, c.row, 75, 29));
      // Enter and leave events are sent straight to the button, so the result does not depend on
      // where the real pointer is.
      QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
      QApplication::sendEvent(c.button, &enter);
      QCOMPARE(c.button->picture(), f.strip.copy(75, c.row, 75, 29));
      QTest::mousePress(c.button, Qt::RightButton, {}, QPoint(5, 5));
      QCOMPARE(c.button->picture(), f.strip.copy(75, c.row, 75, 29));  // right button ignored
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(c.button, &leave);
      QCOMPARE(c.button->picture(), f.strip.copy(0, c.row, 75, 29));
    }
    // The press comes without a release, since a full click would hide the dialog and leave the
    // hovered face.
    QTest::mousePress(f.dialog.NO_button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(f.dialog.NO_button->picture(), f.strip.copy(150, 203, 75, 29));
  }

  void answersSetTheFlags_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<Qt::MouseButton>("mouse");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("yesToAll");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("OK") << 0 << Qt::LeftButton << true << false << false;
    // Yes to all sets Accepted as well, so a caller that looks just at Accepted still goes ahead
    // with the current file.
    QTest::newRow("Yes to all") << 1 << Qt::LeftButton << true << true << false;
    // No sets no flag at all. The caller recognises it by all three being false, and must test
    // Cancelled to tell it from Cancel.
    QTest::newRow("No") << 2 << Qt::LeftButton << false << false << false;
    QTest::newRow("Cancel") << 3 << Qt::LeftButton << false << false << true;
    // The middle button answers like the left one; the right button is the one that is ignored.
    QTest::newRow("Cancel, middle button") << 3 << Qt::MiddleButton << false << false << true;
    QTest::newRow("OK, middle button") << 0 << Qt::MiddleButton << true << false << false;
  }
  void answersSetTheFlags() {
    QFETCH(int, button);
    QFETCH(Qt::MouseButton, mouse);
    Fixture f;
    f.showAs(MessageKind::OverwriteQuery);
    TKelImage* target = f.all()[button];
    QTest::mouseClick(target, mouse, {}, QPoint(10, 10));
    QVERIFY(!f.dialog.isVisible());
    const Flags flags = FlagsOf(f.state);
    QTEST(flags.accepted, "accepted");
    QTEST(flags.yesToAll, "yesToAll");
    QTEST(flags.cancelled, "cancelled");
    // After the release the button is back on the hovered face at x = 75. The array holds the
    // strip rows in the order of all(), so index 3, Cancel, gives 87.
    QCOMPARE(target->picture(), f.strip.copy(75, std::array{58, 174, 203, 87}[button], 75, 29));
  }

  void rightButtonDoesNothing() {
    Fixture f;
    f.showAs(MessageKind::Confirm);
    QTest::mouseClick(f.dialog.OK_button, Qt::RightButton, {}, QPoint(10, 10));
    QVERIFY(f.dialog.isVisible());
    QVERIFY(!f.state.Message.Accepted);
  }

  void releaseAfterLeavingStillCounts() {
    Fixture f;
    f.showAs(MessageKind::Confirm);
    QTest::mousePress(f.dialog.cancel_button, Qt::LeftButton, {}, QPoint(10, 10));
    // The point lies outside the 75 x 29 button. The answer is given by the release that follows a
    // press, wherever the pointer has gone, so dragging away does not take it back.
    QTest::mouseRelease(f.dialog.cancel_button, Qt::LeftButton, {}, QPoint(200, -40));
    QVERIFY(!f.dialog.isVisible());
    QVERIFY(f.state.Message.Cancelled);
  }

  void closeButtonSetsNoFlagAndShowingClearsOldFlags() {
    Fixture f;
    // Stale answers from an earlier message. If showing did not clear them, closing the window
    // would look like Yes to all and Cancel at once.
    f.state.Message.Accepted = f.state.Message.YesToAll = f.state.Message.Cancelled = true;
    f.showAs(MessageKind::Confirm);
    const Flags cleared = FlagsOf(f.state);
    QVERIFY(!cleared.accepted && !cleared.yesToAll && !cleared.cancelled);
    QTest::mouseClick(f.dialog.KelButton2, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!f.dialog.isVisible());
    // Closing the window leaves the same flags as No, so a caller cannot tell the two apart.
    const Flags after = FlagsOf(f.state);
    QVERIFY(!after.accepted && !after.yesToAll && !after.cancelled);
  }

  void messageTextBreaksAtCarriageReturns() {
    Fixture f;
    // Callers may use a bare carriage return as a line break, but the label needs a newline.
    f.showAs(MessageKind::Notice, QStringLiteral("first\rsecond"));
    QCOMPARE(f.dialog.Label1->text(), QStringLiteral("first\nsecond"));
  }

  void shownFileNameCutsAtFortyCharacters_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    const QString forty(40, u'a');
    QTest::newRow("short") << QStringLiteral("movie_0001.gif") << QStringLiteral("movie_0001.gif");
    QTest::newRow("exactly 40") << forty << forty;
    // Counted without the dots: 41 characters become 40 plus "...", so the shown text is 43 long.
    QTest::newRow("41") << forty + u'b' << forty + QStringLiteral("...");
  }
  void shownFileNameCutsAtFortyCharacters() {
    QFETCH(QString, name);
    QTEST(ShownFileName(name), "shown");
  }

  void centringFormula_data() {
    QTest::addColumn<QRect>("caller");
    QTest::addColumn<QPoint>("expected");
    // Half the dialog's 363 x 197 is 181 x 98 in whole numbers. The result here is x = 245 + 395 -
    // 181 = 459 and y = 247 + 265 - 98 = 414.
    QTest::newRow("main window") << QRect(245, 247, 790, 530) << QPoint(245 + 395 - 181, 247 + 265 - 98);
    // The halves are truncated before they are subtracted: 791 / 2 counts as 395 and 531 / 2 as
    // 265, giving 214 and 167.
    QTest::newRow("odd sizes truncate") << QRect(0, 0, 791, 531) << QPoint(395 - 181, 265 - 98);
    // The result is (-381, -68): the position is not pulled back onto the screen.
    QTest::newRow("left of the screen") << QRect(-300, -20, 200, 100) << QPoint(-300 + 100 - 181, -20 + 50 - 98);
  }
  void centringFormula() {
    QFETCH(QRect, caller);
    QTEST(CenterOver(caller, QSize(363, 197)), "expected");
  }

  void protocolCentresShowsModallyAndCutsLongNames() {
    Fixture f;
    QWidget caller;
    caller.setGeometry(40, 30, 500, 400);
    // 49 characters, so the cut removes the extension from the label. The full name must then be
    // in the tooltip.
    const QString longName = QString(45, u'x') + QStringLiteral(".gif");
    QString hintWhileUp, textWhileUp;
    QPoint posWhileUp;
    // ShowFileMessage() does not return until the dialog is closed. The timer fires in its event
    // loop, notes what is on screen and then clicks a button to end the call.
    QTimer::singleShot(0, [&] {
      hintWhileUp = f.dialog.Label1->toolTip();
      textWhileUp = f.dialog.Label1->text();
      posWhileUp = f.dialog.pos();
      QTest::mouseClick(f.dialog.YESALL_button, Qt::LeftButton, {}, QPoint(5, 5));
    });
    ShowFileMessage(f.dialog, caller, MessageKind::OverwriteQuery, longName,
                    QStringLiteral("already exist,overwrite currently file?"));
    QCOMPARE(hintWhileUp, longName);
    QCOMPARE(textWhileUp, QString(40, u'x') + QStringLiteral("...\nalready exist,overwrite currently file?"));
    QCOMPARE(posWhileUp, CenterOver(caller.frameGeometry(), f.dialog.size()));
    // The tooltip belongs to one message and is removed afterwards, so a later message does not
    // show an old file name.
    QCOMPARE(f.dialog.Label1->toolTip(), QString());
    // The flags outlast the closing, since the caller reads the answer from the state after the
    // call returns.
    QVERIFY(f.state.Message.Accepted && f.state.Message.YesToAll);
    QCOMPARE(f.state.Message.Kind, MessageKind::OverwriteQuery);
  }
};

// The moc output has to be included after the class, because its slots are defined in this source
// file and not in a header.
QTEST_MAIN(SureFormTest)
#include "sure_form_test.moc"
