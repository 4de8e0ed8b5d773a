// Shows one window of the converter at its real size until a timeout, so that
// tools/screenshots-app can photograph it.
//   window_preview <main|splash|about|confirm|notice|overwrite|hover|sheet|effects|sliding> <seconds>
// "sheet" shows every button strip, icon and bar picture of the skin on one page.
// "effects" opens the effects panel beside the main window; "sliding" also
// picks an effect and saves the screen halfway through each slide as
// slide-out.png and slide-in.png in $TARNWICK_SHOT_DIR (default: here).

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QScreen>
#include <QSpinBox>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/effects/effects_form.h"
#include "app/settings/output_settings.h"
#include "app/shell/kel_button.h"
#include "app/shell/logo_flash.h"
#include "app/shell/message_call.h"
#include "app/shell/program.h"
#include "app/shell/skin/skin.h"
#include "app/shell/window_geometry.h"

using namespace tarnwick::app;

namespace {

// Lays the pictures out like words on a page: left to right with 10 pixels between them, starting
// a new row when the next one would cross the right margin. The page does not grow, so rows below
// 600 pixels are cut off.
QImage SkinSheet() {
  QImage sheet(800, 600, QImage::Format_RGB32);
  sheet.fill(QColor(0x10, 0x13, 0x18));
  QPainter p(&sheet);
  int x = 10, y = 10, rowHeight = 0;
  const auto place = [&](const QImage& image) {
    // The right limit is 790. Pictures 300 wide land at x = 10 and 320; the third would end at
    // 930, so it moves to x = 10 in the next row.
    if (x + image.width() > sheet.width() - 10) {
      x = 10;
      y += rowHeight + 10;
      rowHeight = 0;
    }
    p.drawImage(x, y, image);
    x += image.width() + 10;
    // The tallest picture so far sets how far the next row moves down, so rows of mixed heights do
    // not overlap.
    rowHeight = std::max(rowHeight, image.height());
  };
  for (int b = 0; b < skin::kButtonCount; ++b)
    place(skin::ButtonStrip(static_cast<skin::Button>(b)));
  place(skin::DialogButtons());
  for (int i = 0; i < skin::kEffectCount; ++i) place(skin::EffectIcon(i));
  place(skin::EffectPlaceholder());
  place(skin::StartMarker());
  place(skin::EndMarker());
  place(skin::BarGroove());
  place(skin::BarFill());
  place(skin::WorkBar());
  place(skin::GaugeGroove());
  place(skin::GaugeFill());
  return sheet;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <main|splash|about|confirm|notice|overwrite|hover|sheet|effects|sliding> <seconds>\n",
                 argv[0]);
    return 2;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarnwick"));
  QFont font(QStringLiteral("Liberation Sans"));
  // A size in pixels keeps the text independent of the screen's DPI. The font is set before
  // Program is built, so its windows start out with it.
  font.setPixelSize(12);
  QApplication::setFont(font);

  Program program;
  const char* which = argv[1];
  // Started before the branches so that it covers each of their exec() calls; it counts down once
  // an event loop runs. "5" gives 5000 ms, and text that is not a number gives 0, which quits at
  // once.
  QTimer::singleShot(std::atoi(argv[2]) * 1000, qApp, [] { QApplication::exit(0); });
  TForm1& main = program.form1();

  if (std::strcmp(which, "sheet") == 0) {
    QLabel sheet;
    sheet.setWindowFlags(Qt::FramelessWindowHint);
    sheet.setPixmap(QPixmap::fromImage(SkinSheet()));
    // As large as the picture, so the label shows it unscaled and uncut.
    sheet.setGeometry(240, 212, 800, 600);
    sheet.show();
    return QApplication::exec();
  }
  if (std::strcmp(which, "splash") == 0) {
    Tlogo_flash& splash = *program.logo_flash();
    CenterWindowOnScreen(splash);
    splash.show();
    // With both timers stopped, neither can act on the splash window while it waits to be
    // photographed.
    splash.Timer1.stop();
    splash.Timer2.stop();
    return QApplication::exec();
  }
  // The remaining modes all show the main window first. What they add comes 300 ms later from a
  // timer, when the event loop is running and has had time to put the window on screen.
  main.show();
  if (std::strcmp(which, "hover") == 0) {
    // Every button in its hover picture, the effect in its pressed one.
    QTimer::singleShot(300, &main, [&main] {
      for (TKelButton* b : main.findChildren<TKelButton*>()) {
        // Enter events are made up because no mouse moves here. sendEvent delivers at once, so an
        // event on the stack is enough.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(b, &enter);
      }
      main.PLAY_BUTTON->setEnabled(true);
    });
  } else if (std::strcmp(which, "about") == 0) {
    QTimer::singleShot(300, &main, [&program, &main] {
      Tabout_form& about = program.about_form();
      // Placed from the main window's frame geometry, title bar included, which is why this waits
      // until that window is up.
      about.move(CenterOver(main.frameGeometry(), about.size()));
      about.show();
    });
  } else if (std::strcmp(which, "effects") == 0 || std::strcmp(which, "sliding") == 0) {
    // The output settings as a 550 x 400 movie leaves them.
    AppState& state = main.state();
    state.MovieWidth = 550;
    state.MovieHeight = 400;
    // 550.0 forces a floating-point division: the result is 1.375, where integers would give 1.
    state.MovieAspect = 550.0 / 400;
    main.pic_width->setValue(550);
    main.pic_height->setValue(400);
    main.Settings->CheckBox5Click();
    const bool sliding = std::strcmp(which, "sliding") == 0;
    TForm3& panel = program.form3();
    if (sliding) {
      // Connected before the timer below sets off the first slide, so no frame is missed. Just the
      // edges 102 and 100 lead to a picture; if one comes again, the later picture overwrites the
      // earlier file.
      QObject::connect(&panel, &TForm3::slideFrame, &panel, [](int edge) {
        if (edge != 102 && edge != 100) return;
        const QString folder = qEnvironmentVariable("TARNWICK_SHOT_DIR", QDir::currentPath());
        const QString name = edge == 102 ? QStringLiteral("slide-out.png") : QStringLiteral("slide-in.png");
        // Window 0 means the whole screen, so the picture holds the main window and the panel
        // together.
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name);
      });
    }
    QTimer::singleShot(300, &main, [&main, &panel, sliding] {
      // Emitting the signal runs the connected slots as a click would, without a mouse event. In
      // "sliding" the effect follows 500 ms later, about 800 ms after the start, which leaves the
      // panel time to open.
      emit main.KelButton1->clicked();
      if (sliding) {
        QTimer::singleShot(500, &panel, [&panel] { emit panel.EffectButtons[7]->clicked(); });
      } else {
        // One effect under the mouse.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(panel.EffectButtons[5], &enter);
      }
    });
  } else if (std::strcmp(which, "main") != 0) {
    // "main" needs nothing more, and "overwrite" has no test of its own: it is the case left after
    // confirm and notice.
    const MessageKind kind = std::strcmp(which, "confirm") == 0  ? MessageKind::Confirm
                             : std::strcmp(which, "notice") == 0 ? MessageKind::Notice
                                                                 : MessageKind::OverwriteQuery;
    // kind is captured by value because it goes out of scope before the timer fires; program and
    // main live until exec() returns, so references to them hold.
    QTimer::singleShot(300, &main, [&program, &main, kind] {
      if (kind == MessageKind::OverwriteQuery) {
        ShowFileMessage(program.sure_form(), main, kind,
                        QStringLiteral("a_rather_long_movie_name_for_the_holidays_0001.gif"),
                        QStringLiteral("already exist,overwrite currently file?"));
      } else {
        ShowMessage(program.sure_form(), main, kind,
                    kind == MessageKind::Notice ? QStringLiteral("Conversion finished: 25 pictures written.")
                                                : QStringLiteral("Open the destination folder now?"));
      }
    });
  }
  return QApplication::exec();
}
