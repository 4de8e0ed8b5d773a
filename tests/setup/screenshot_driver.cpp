// Walks through every page of the Setup wizard and the uninstaller's window
// under a real X server, installing and removing for real in the current
// HOME, and photographs the screen at each step with ImageMagick's import.
// Run by tools/screenshots-setup with a temporary HOME.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "setup/embedded_payload.h"
#include "setup/setup_window.h"
#include "uninstall/uninstall_window.h"

namespace {

QString outputFolder;

void Shoot(const QString& name) {
  QApplication::processEvents();
  QTest::qWait(400);
  const QString file = outputFolder + "/" + name + ".png";
  if (QProcess::execute("/usr/bin/import", {"-window", "root", file}) != 0) {
    std::fprintf(stderr, "import failed for %s\n", qPrintable(file));
  }
}

void Click(QWidget& window, const char* name) {
  if (auto* button = window.findChild<QAbstractButton*>(name)) button->click();
}

// Photographs the next message box, then answers it with `answer`.
void ShootNextMessageBox(const QString& name, QMessageBox::StandardButton answer) {
  QTimer::singleShot(300, [name, answer] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || !box->isVisible()) continue;
      box->move(40, 400);
      Shoot(name);
      box->button(answer)->click();
      return;
    }
    ShootNextMessageBox(name, answer);
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
    return 2;
  }
  outputFolder = argv[1];
  QFont font("Liberation Sans");  // as the programs' main functions set it
  font.setPixelSize(12);
  QApplication::setFont(font);

  tarnwick::setup::SetupEnvironment environment = tarnwick::setup::SystemEnvironment();
  environment.isAdministrator = [] { return false; };
  environment.filePause = std::chrono::milliseconds(600);
  tarnwick::setup::TForm1 setup(tarnwick::setup::EmbeddedPayload(), environment);
  setup.move(0, 0);
  setup.show();
  Shoot("setup-1-welcome");
  ShootNextMessageBox("setup-cancel-question", QMessageBox::No);
  Click(setup, "Button2");
  Click(setup, "Button1");
  Shoot("setup-2-agreement");
  Click(setup, "RadioButton1");
  Click(setup, "Button13");
  Shoot("setup-3-destination");
  Click(setup, "Button3");
  Shoot("setup-4-tasks");
  Click(setup, "Button7");
  Shoot("setup-5-ready");
  QTimer::singleShot(1300, [] { Shoot("setup-6-installing"); });
  Click(setup, "Button9");
  Shoot("setup-7-finish");
  const std::string installFolder = setup.installFolder();
  Click(setup, "Button15");  // Finish: starts the installed converter

  auto removal = tarnwick::uninstall::SystemEnvironment(installFolder + "unin00000");
  removal.openUrl = [](const QUrl&) {};
  removal.startDelay = std::chrono::milliseconds(200);
  removal.linePause = std::chrono::milliseconds(250);
  tarnwick::uninstall::TForm1 uninstall(removal);
  if (!uninstall.FormCreate()) return 1;
  uninstall.move(0, 0);
  uninstall.show();
  QTimer::singleShot(2000, [] { Shoot("uninstall-removing"); });
  ShootNextMessageBox("uninstall-done", QMessageBox::Ok);
  return QTest::qWaitFor([&uninstall] { return !uninstall.isVisible(); }, 20000) ? 0 : 1;
}
