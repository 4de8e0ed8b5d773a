/*
 * Tests the effects panel that slides out from behind the main window, and the effect that is
 * later read back from the main window. A click on the main window's button runs the slide, and a
 * recorder connected to the panel's slide signal notes where both windows stand at each step.
 * Further tests move either window and expect the other to follow, then choose an effect and
 * expect its name and icon on the main window. The last test needs no panel, because ApplyEffect
 * works from the text of the main window's label.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "app/effects/apply_effect.h"
#include "app/effects/effects_form.h"
#include "app/shell/app_state.h"
#include "app/shell/kel_button.h"
#include "app/shell/main_form.h"
#include "app/shell/program.h"
#include "picture/picture.h"
#include "quiet_platform.h"

using namespace tarnwick;
using namespace tarnwick::app;

namespace {

// One placed frame of a slide.
struct Frame {
  int edge;
  QPoint panel;
  int maskLeft;
  bool docked;
  bool mainButtonEnabled;
};

class FrameRecorder {
 public:
  // The lambda keeps this and both window references, so the recorder must stay where it was built
  // while the panel can still emit. Build it just before the slide to be observed; frames emitted
  // earlier are lost.
  explicit FrameRecorder(TForm3& panel, TForm1& main) {
    QObject::connect(&panel, &TForm3::slideFrame, &panel, [this, &panel, &main](int edge) {
      // Where the shown part begins; nothing shown counts as the full width.
      const QRegion shown = panel.mask().intersected(panel.rect());
      frames.push_back({edge, panel.pos(), shown.isEmpty() ? panel.width() : shown.boundingRect().left(),
                        panel.PanelDocked, main.KelButton1->isEnabled()});
    });
  }
  std::vector<Frame> frames;
};

// The docked panel overlaps the main window by 2 pixels, which is the slide formula x + width -
// edge at its last edge, 2.
QPoint DockedPlace(const TForm1& main) { return {main.x() + main.width() - 2, main.y()}; }

// The point (8, 8) lies inside even the smallest button clicked here, the 45 x 19 close button.
void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, 8)); }

}  // namespace

class EffectsFormTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  void panelLayout() {
    AppState state;
    TForm1 main(state);
    TForm3 panel(main);
    QVERIFY(panel.isHidden());
    QCOMPARE(panel.size(), QSize(202, 529));
    QVERIFY(panel.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(panel.Image1->geometry(), QRect(0, 0, 202, 529));
    QCOMPARE(panel.Image1->pixmap().size(), QSize(202, 529));
    for (int k = 0; k < 12; ++k) {
      TKelButton* button = panel.EffectButtons[static_cast<std::size_t>(k)];
      // Rows are 40 pixels apart below a 28 pixel header, so the last one (k = 11) starts at 28 +
      // 440 = 468 and ends at 508, inside the height of 529.
      QCOMPARE(button->geometry(), QRect(4, 28 + 40 * k, 192, 40));
      QVERIFY(button->ani());
    }
    // In the two pairs checked, the member's number is the index plus two. This does not hold for
    // KelButton4, which is the close button in the header and not the button at index 2.
    QCOMPARE(panel.KelButton5, panel.EffectButtons[3]);
    QCOMPARE(panel.KelButton13, panel.EffectButtons[11]);
    QCOMPARE(panel.KelButton4->geometry(), QRect(144, 0, 45, 19));
    QVERIFY(!panel.PanelDocked);
    QCOMPARE(panel.shapeEdge(), 0);
  }

  void shape() {
    const QSize size(202, 529);
    const QRegion whole = PanelShape(0, size);
    QVERIFY(whole.contains(QPoint(0, 264)));
    QVERIFY(whole.contains(QPoint(201, 264)));
    QVERIFY(whole.contains(QPoint(100, 0)));
    QVERIFY(!whole.contains(QPoint(0, 0)));      // rounded corners
    QVERIFY(!whole.contains(QPoint(201, 528)));
    const QRegion docked = PanelShape(2, size);
    QVERIFY(!docked.contains(QPoint(1, 264)));
    QVERIFY(docked.contains(QPoint(2, 264)));
    QCOMPARE(docked.boundingRect().left(), 2);
    // Nothing of the panel shows at the full width, though a shape is set.
    QVERIFY(!PanelShape(202, size).isEmpty());
    // The shape must be a non-empty region lying outside the panel, because an empty region passed
    // to QWidget::setMask removes the mask and would uncover the whole panel.
    QVERIFY(PanelShape(202, size).intersected(QRect(QPoint(), size)).isEmpty());
  }

  void slidesOutAndDocks() {
    AppState state;
    TForm1 main(state);
    TForm3 panel(main);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Connected before the click, so that the first frame at edge 202 is recorded too. No wait
    // follows the click: the whole slide must have run by the time Click returns.
    FrameRecorder recorder(panel, main);
    const QPoint mainBefore = main.pos();
    Click(main.KelButton1);

    std::vector<int> edges;
    for (const Frame& f : recorder.frames) {
      edges.push_back(f.edge);
      // Panel position plus edge equals the main window's right border in every frame, and the
      // mask starts at the same edge. The visible part therefore grows out of that border: at edge
      // 182 the panel lies 182 pixels behind it and shows 20.
      QCOMPARE(f.panel, QPoint(main.x() + main.width() - f.edge, main.y()));
      QCOMPARE(f.maskLeft, f.edge);
      // The docked flag is still false in the last frame, at edge 2, and is true once the slide is
      // over.
      QVERIFY(!f.docked);
      QVERIFY(!f.mainButtonEnabled);
    }
    QCOMPARE(edges, (std::vector<int>{202, 182, 162, 142, 122, 102, 82, 62, 42, 22, 2}));
    QVERIFY(panel.isVisible());
    QVERIFY(panel.PanelDocked);
    QCOMPARE(panel.pos(), DockedPlace(main));
    QCOMPARE(panel.shapeEdge(), 2);
    QVERIFY(!main.KelButton1->isEnabled());  // cannot be opened twice
    // Late reports of the moves of the slide leave both windows in place.
    QTest::qWait(100);
    QCOMPARE(main.pos(), mainBefore);
    QCOMPARE(panel.pos(), DockedPlace(main));
  }

  void dockedWindowsMoveTogether() {
    AppState state;
    TForm1 main(state);
    TForm3 panel(main);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    Click(main.KelButton1);

    const QPoint mainBefore = main.pos();
    main.move(main.pos() + QPoint(37, 37));
    QCOMPARE(main.pos(), mainBefore + QPoint(37, 37));
    QCOMPARE(panel.pos(), DockedPlace(main));

    panel.move(panel.pos() + QPoint(-37, 37));
    // This is DockedPlace solved for the main window: here the panel was moved and the main window
    // had to follow.
    QCOMPARE(main.x(), panel.x() - main.width() + 2);
    QCOMPARE(main.y(), panel.y());
    // The two moves add up to (37 - 37, 37 + 37) = (0, 74). A follow-up move that bounced back to
    // the first window would show here as an extra offset.
    QCOMPARE(main.pos(), mainBefore + QPoint(0, 74));
    QVERIFY(panel.PanelDocked);
  }

  void draggingTheBackgroundTakesTheMainWindowAlong() {
    AppState state;
    TForm1 main(state);
    TForm3 panel(main);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    Click(main.KelButton1);
    const QPoint mainBefore = main.pos();
    const QPoint panelBefore = panel.pos();
    // The close button starts at x = 144 and the first effect button at y = 28, so this point hits
    // only the background image.
    const QPoint grip(100, 12);  // the header, clear of the close button
    QTest::mousePress(panel.Image1, Qt::LeftButton, {}, grip);
    QTest::mouseMove(panel.Image1, grip + QPoint(25, 40));
    QTest::mouseRelease(panel.Image1, Qt::LeftButton, {}, grip + QPoint(25, 40));
    QCOMPARE(panel.pos(), panelBefore + QPoint(25, 40));
    QCOMPARE(main.pos(), mainBefore + QPoint(25, 40));
  }

  void choosingAnEffect_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("name");
    // The position in this list is the tag, which also indexes EffectButtons and ImageList1. The
    // text is what the main window's label must show, so a change of order has to be made in all
    // of them.
    const char* const names[] = {"None",    "Black/White", "GrayScale", "Emboss", "Invert", "Blur",
                                 "Sharpen", "Noise",       "Brighten",  "Red",    "Green",  "Blue"};
    for (int tag = 0; tag < 12; ++tag) QTest::newRow(names[tag]) << tag << QString::fromLatin1(names[tag]);
  }
  void choosingAnEffect() {
    QFETCH(int, tag);
    QFETCH(QString, name);
    AppState state;
    TForm1 main(state);
    TForm3 panel(main);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    if (tag == 0) main.Label11->setText(QStringLiteral("Blue"));  // so that "None" is written
    Click(main.KelButton1);
    // Created after the panel has opened, so it records only the slide back in.
    FrameRecorder recorder(panel, main);
    Click(panel.EffectButtons[static_cast<std::size_t>(tag)]);

    QCOMPARE(main.Label11->text(), name);
    // QImage comparison also takes the pixel format into account, so the list's picture is first
    // converted to the format the pixmap yields.
    QCOMPARE(main.effects_Image->pixmap().toImage(),
             main.ImageList1[tag].convertToFormat(main.effects_Image->pixmap().toImage().format()));
    std::vector<int> edges;
    for (const Frame& f : recorder.frames) {
      edges.push_back(f.edge);
      QCOMPARE(f.panel, QPoint(main.x() + main.width() - f.edge, main.y()));
      QCOMPARE(f.maskLeft, f.edge);
      QVERIFY(!f.docked);
    }
    // Closing does not mirror opening: it starts at 0, with the panel wholly beside the main
    // window, and stops at 200 with 2 pixels still showing, after which the panel is hidden.
    QCOMPARE(edges, (std::vector<int>{0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200}));
    QVERIFY(panel.isHidden());
    // The flag is true again although the panel is hidden, and a hidden panel goes on following
    // the main window.
    QVERIFY(panel.PanelDocked);
    QVERIFY(main.KelButton1->isEnabled());
  }

  void closingKeepsTheChoiceAndTheHiddenPanelFollows() {
    AppState state;
    TForm1 main(state);
    TForm3 panel(main);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    Click(main.KelButton1);
    Click(panel.EffectButtons[4]);
    const QPixmap icon = main.effects_Image->pixmap();
    Click(main.KelButton1);
    // The spy starts after the second opening, so its 11 signals belong to the close button's
    // slide alone.
    QSignalSpy frames(&panel, &TForm3::slideFrame);
    Click(panel.KelButton4);
    QCOMPARE(frames.count(), 11);
    QVERIFY(panel.isHidden());
    QVERIFY(main.KelButton1->isEnabled());
    QCOMPARE(main.Label11->text(), QStringLiteral("Invert"));
    QCOMPARE(main.effects_Image->pixmap().toImage(), icon.toImage());

    main.move(main.pos() + QPoint(37, 0));
    QCOMPARE(panel.pos(), DockedPlace(main));
    // Opening again works and starts from behind the main window.
    Click(main.KelButton1);
    QVERIFY(panel.isVisible());
    QCOMPARE(panel.pos(), DockedPlace(main));
  }

  void theProgramMakesOnePanelForTheMainWindow() {
    Program program;
    TForm3& panel = program.form3();
    QVERIFY(panel.isHidden());
    // The panel is a QObject child of the main window, and asking for it through form3() must not
    // leave a second one there.
    QCOMPARE(program.form1().findChildren<TForm3*>().size(), 1);
    program.form1().show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.form1()));
    Click(program.form1().KelButton1);
    QVERIFY(panel.isVisible());
    QCOMPARE(panel.pos(), DockedPlace(program.form1()));
  }

  void applyEffectReadsTheChoiceFromTheMainWindow_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("red");  // of a pixel that was (200, 100, 50)
    QTest::addColumn<int>("green");
    // Invert gives 255 - 200 = 55 and 255 - 100 = 155, while Red keeps red and clears green. The
    // match is exact: "invert" in lower case and an unknown name leave the pixel as it was.
    QTest::newRow("Invert") << "Invert" << 55 << 155;
    QTest::newRow("Red") << "Red" << 200 << 0;
    QTest::newRow("None") << "None" << 200 << 100;
    QTest::newRow("another case") << "invert" << 200 << 100;
    QTest::newRow("unknown") << "Sepia" << 200 << 100;
  }
  void applyEffectReadsTheChoiceFromTheMainWindow() {
    QFETCH(QString, choice);
    QFETCH(int, red);
    QFETCH(int, green);
    AppState state;
    TForm1 main(state);
    main.Label11->setText(choice);
    Picture picture(3, 2, 24);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        auto row = picture.row(y);
        // A 24-bit row stores blue, green, red, so these three bytes make the pixel (200, 100, 50)
        // that the data rows assume.
        row[3 * x] = 50;
        row[3 * x + 1] = 100;
        row[3 * x + 2] = 200;
      }
    }
    ApplyEffect(main, picture);
    QCOMPARE(picture.width(), 3);
    QCOMPARE(picture.height(), 2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        QCOMPARE(int(picture.colorAt(x, y).r), red);
        QCOMPARE(int(picture.colorAt(x, y).g), green);
      }
    }
  }
};

QTEST_MAIN(EffectsFormTest)
#include "effects_form_test.moc"
