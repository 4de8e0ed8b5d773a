// Walks through every page of the Setup wizard and the uninstaller's window
// under a real X server, installing and removing for real in the current
// HOME, and photographs the screen at each step with ImageMagick's import.
// Run by tools/screenshots-setup with a temporary HOME.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>

#include "install_layout/uninstall_log.h"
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

// The value of `key` in a desktop entry's text; empty when it has none.
QString EntryValue(const QString& text, const QString& key) {
  for (const QString& line : text.split('\n')) {
    if (line.startsWith(key + "=")) return line.mid(key.size() + 1);
  }
  return {};
}

// The desktop entries an installation logged, drawn as a menu shows them:
// each entry's Icon (a file, or a name of the desktop's icon theme) beside
// its Name, with the Exec and MimeType keys below.
void DrawLoggedEntries(const std::vector<std::string>& log) {
  QIcon::setThemeName("Adwaita");
  QImage sheet(1000, 560, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  int y = 10;
  for (const std::string& line : log) {
    if (!line.ends_with(".desktop")) continue;
    QFile file(QString::fromStdString(line));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(file.readAll());
    const QString icon = EntryValue(text, "Icon");
    const QIcon picture = icon.startsWith('/') ? QIcon(icon) : QIcon::fromTheme(icon);
    painter.fillRect(10, y, 48, 48, QColor(240, 240, 240));
    painter.drawPixmap(10, y, picture.pixmap(48, 48));
    painter.setPen(Qt::black);
    painter.drawText(70, y + 14, EntryValue(text, "Name") + "    (" + file.fileName() + ")");
    painter.setPen(Qt::darkGray);
    painter.drawText(70, y + 30, "Icon=" + icon);
    const QString exec = EntryValue(text, "Exec");
    painter.drawText(70, y + 46, exec.isEmpty() ? "URL=" + EntryValue(text, "URL")
                                                : "Exec=" + exec + "   " +
                                                      EntryValue(text, "MimeType"));
    y += 64;
  }
  painter.end();
  sheet.save(outputFolder + "/setup-entries.png");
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
  qint64 converter = 0;
  environment.startProgram = [&converter](const std::filesystem::path& program) {
    return QProcess::startDetached(QString::fromStdString(program.string()), {},
                                   QString::fromStdString(program.parent_path().string()),
                                   &converter);
  };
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
  const auto logged = tarnwick::installation::ReadUninstallLog(installFolder + "Uninstall.txt");
  if (!logged) return 1;
  DrawLoggedEntries(*logged);
  Click(setup, "Button15");  // Finish: starts the installed converter
  QTest::qWait(7000);        // past the splash
  Shoot("converter-started");
  if (converter > 0) ::kill(static_cast<pid_t>(converter), SIGTERM);  // closed before removal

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
  if (!QTest::qWaitFor([&uninstall] { return !uninstall.isVisible(); }, 20000)) return 1;

  // Every file the installation logged, the product icon among them, is gone.
  int left = 0;
  for (std::size_t i = 1; i < logged->size(); ++i) {
    if (QFile::exists(QString::fromStdString((*logged)[i]))) {
      std::fprintf(stderr, "left after removal: %s\n", (*logged)[i].c_str());
      ++left;
    }
  }
  std::printf("removal: %zu logged files, %d left\n", logged->size() - 1, left);
  return left == 0 ? 0 : 1;
}
