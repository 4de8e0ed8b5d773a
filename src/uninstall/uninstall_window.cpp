/*
 * Runs the uninstaller in two stages, chosen by the program's file name. FormCreate comes first:
 * as launcher it asks, checks for running programs and starts a private copy; otherwise it loads
 * the log into ListBox1. Showing the window then starts Timer1, whose handler either reports that
 * the converter is running or calls RemoveInstallation, unless SkipRemoval is set. The outside
 * services come in through UninstallEnvironment, so they can be replaced.
 */
#include "uninstall/uninstall_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>
#include <stdexcept>

#include "os/key_store.h"
#include "os/process_list.h"
#include "os/program_groups.h"
#include "os/xdg_folders.h"
#include "identity/product_icon.h"
#include "install_layout/installation.h"
#include "install_layout/uninstall_log.h"
#include "uninstall/private_copy.h"
#include "uninstall/removable_paths.h"

namespace tarnwick::uninstall {
namespace {

namespace inst = installation;

// A string_view need not end in a NUL, so its length is passed along.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void Tell(QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
  box.exec();
}

QLabel* AddLabel(QWidget* page, const QString& text, int x, int y) {
  auto* label = new QLabel(text, page);
  label->move(x, y);
  label->adjustSize();
  return label;
}

}  // namespace

// Leaves installFolder empty and the pauses at their defaults; a private copy needs installFolder
// filled in from its command line before the window is built.
UninstallEnvironment SystemEnvironment(std::filesystem::path programFile) {
  UninstallEnvironment environment;
  environment.programFile = std::move(programFile);
  environment.runningPrograms = [] { return os::RunningProgramNames(); };
  environment.startProgram = [](const std::filesystem::path& program, const QStringList& args) {
    return QProcess::startDetached(QString::fromStdString(program.string()), args);
  };
  environment.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  return environment;
}

TForm1::TForm1(UninstallEnvironment environment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      environment_(std::move(environment)) {
  setObjectName("TForm1");
  setWindowTitle("Tarnwick Uninstall");
  setWindowIcon(identity::ProductIcon());
  setFixedSize(496, 360);
  QFont font("Liberation Sans");
  font.setPixelSize(12);
  setFont(font);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  auto* Panel5 = new QFrame(this);
  Panel5->setObjectName("Panel5");
  Panel5->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // The panel starts 3 pixels left of the window, which hides its left edge; a child at x 43
  // therefore appears at 40.
  Panel5->setGeometry(-3, 0, 499, 360);

  auto* band = new QFrame(Panel5);
  band->setGeometry(0, 61, 499, 299);
  band->setStyleSheet("background: rgb(235, 235, 235); border-top: 1px solid silver;");

  QLabel* heading = AddLabel(Panel5, "Uninstall Status", 27, 10);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  // Bold text is wider than the text the label was first sized for, so it is measured again.
  heading->adjustSize();
  AddLabel(Panel5, "Please wait while Tarnwick is removed from your computer.", 43, 32);
  AddLabel(Panel5, "Uninstall Tarnwick...", 43, 80)->setStyleSheet("background: transparent;");
  Label30 = AddLabel(Panel5, "/opt/Tarnwick/Tarnwick", 43, 100);
  Label30->setObjectName("Label30");
  Label30->setStyleSheet("background: transparent;");
  // The text changes with every log line while the label is not resized, so the width is fixed up
  // front.
  Label30->setFixedWidth(440);

  ProgressBar1 = new QProgressBar(Panel5);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(44, 120, 410, 17);
  ProgressBar1->setTextVisible(false);

  auto* picture = new QLabel(Panel5);
  picture->setObjectName("ProductIcon");
  picture->setGeometry(438, 5, 48, 48);
  picture->setPixmap(QPixmap::fromImage(identity::ProductIconImage(48)));

  auto* bevel = new QFrame(Panel5);
  bevel->setFrameStyle(QFrame::HLine | QFrame::Raised);
  bevel->setGeometry(0, 311, 499, 2);

  auto* cancel = new QPushButton("Cancel", Panel5);
  cancel->setObjectName("Button14");
  cancel->setGeometry(408 + 3, 328, 75, 21);

  // The removal must begin only once per showing, and after the window has had time to appear.
  Timer1.setSingleShot(true);
  Timer1.setInterval(environment_.startDelay);
  connect(&Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

// In a private copy the program's own folder is the temporary one, so the folder handed over by
// the launcher takes precedence.
std::filesystem::path TForm1::InstallFolder() const {
  return environment_.installFolder.empty() ? environment_.programFile.parent_path()
                                            : environment_.installFolder;
}

// Must run before the window is shown, because the timer handler acts on the two flags and the log
// lines set here.
bool TForm1::FormCreate() {
  SkipRemoval = false;
  ConverterRunning = false;
  if (environment_.programFile.filename() == inst::kLauncherName) return LauncherMode();
  return RemovalModePreparation();
}

// Returns true only when a running converter was found: the window is then shown just so that
// Timer1Timer can report it. A refusal, a started copy and a failure all return false.
bool TForm1::LauncherMode() {
  const auto answer = QMessageBox::question(
      this, "Tip",
      "Are you sure you want to completely remove Tarnwick Converter and all of it's components?",
      QMessageBox::Yes | QMessageBox::No);
  if (answer != QMessageBox::Yes) {
    SkipRemoval = true;
    return false;
  }
  const std::vector<std::string> running = environment_.runningPrograms();
  // A match anywhere in the name is enough, so a name such as "TarnwickHelper" blocks the removal
  // too.
  if (std::any_of(running.begin(), running.end(), [](const std::string& name) {
        return name.find("Tarnwick") != std::string::npos;
      })) {
    SkipRemoval = true;
    ConverterRunning = true;
    return true;
  }
  const std::filesystem::path folder = environment_.programFile.parent_path();
  try {
    const std::filesystem::path copy =
        inst::MakePrivateCopy(environment_.programFile, folder / std::string(inst::kLogFile));
    // The copy runs from a temporary folder and could not find the installation by its own
    // location.
    const QStringList arguments{kInstallFolderOption, QString::fromStdString(folder.string())};
    // A copy that did not start cannot delete itself, so it is removed here. The exception goes to
    // the handler below, which reports it like a failed copy.
    if (!environment_.startProgram(copy, arguments)) {
      inst::RemovePrivateCopy(copy);
      throw std::runtime_error("cannot start " + copy.string());
    }
  } catch (const std::exception& error) {
    Tell(this, QApplication::applicationName(),
         QString("Uninstall error!\n%1").arg(QString::fromStdString(error.what())),
         QMessageBox::Critical);
  }
  return false;
}

bool TForm1::RemovalModePreparation() {
  // Read beside the running program, not from InstallFolder(): a private copy uses the log that
  // was copied with it.
  const auto lines =
      inst::ReadUninstallLog(environment_.programFile.parent_path() / std::string(inst::kLogFile));
  // A missing log is tested first, so the header check is given only lines that were read. Without
  // a valid header no line is acted on.
  if (!lines || !inst::HasUninstallLogHeader(*lines)) {
    SkipRemoval = true;
    Tell(this, QApplication::applicationName(), "Uninstall error!", QMessageBox::NoIcon);
    return false;
  }
  ListBox1 = *lines;
  return true;
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimized window is
  // restored; they must not start the removal again.
  if (!event->spontaneous()) Timer1.start();
}

void TForm1::Timer1Timer() {
  Timer1.stop();
  if (ConverterRunning) {
    Tell(this, "Tip", QStringLiteral("Tarnwick Converter Runing\uFF0CCan't Uninstall!"),
         QMessageBox::Critical);
    EndProgram();
    return;
  }
  if (!SkipRemoval) RemoveInstallation();
}

void TForm1::RemoveInstallation() {
  // Index 0 is the header, so a log of 5 lines gives lastLine 4 and a bar from 1 to 4. With the
  // header alone lastLine is 0; the maximum is then held at 1 and the loop below does not run.
  const int lastLine = static_cast<int>(ListBox1.size()) - 1;
  ProgressBar1->setRange(1, std::max(1, lastLine));
  ProgressBar1->reset();
  show();
  QApplication::processEvents();
  Pause(environment_.settleDelay);

  // Connecting comes before any deletion, so when it fails the program ends with the installation
  // still untouched.
  auto service = os::ProgramGroupsService::Connect();
  if (!service) {
    Tell(this, QApplication::applicationName(),
         "Can not delete program item,Uninstall not be complete.", QMessageBox::NoIcon);
    EndProgram();
    return;
  }
  // Like the shell's command, it is not waited on: a failure goes unnoticed.
  std::string command = "[DeleteGroup(";
  command.append(inst::kGroupName).append(")]");
  service->Execute(command);
  try {
    os::KeyStore::ForCurrentUser().DeleteKey(inst::kUninstallKey);
  } catch (const std::exception&) {
    // A key that cannot be removed does not stop the removal of the files.
  }

  // These places come from the installation and the user's folders, never from the log, so the log
  // cannot widen what may be deleted.
  const inst::RemovablePaths removable(
      InstallFolder(), os::ProgramsFolder() / std::string(inst::kGroupName),
      os::DesktopFolder() / (std::string(inst::kDesktopEntry) + ".desktop"));
  skippedLines_ = 0;
  for (int i = 1; i <= lastLine; ++i) {
    const std::string& line = ListBox1[static_cast<std::size_t>(i)];
    Label30->setText(QString::fromStdString(line));
    if (removable.Allows(line)) {
      // The result is dropped on purpose: skippedLines_ counts refused lines only, not files that
      // could not be deleted.
      inst::DeleteFile(line);  // a file already gone or in use is passed over
    } else {
      ++skippedLines_;
    }
    ProgressBar1->setValue(i);
    Pause(environment_.linePause);
    QApplication::processEvents();
  }

  QString message = "Tarnwick was successfully removed from your computer.";
  if (skippedLines_ > 0) {
    message += QString(
                   "\n\n%1 line(s) of the uninstall log named files outside the installation "
                   "and were left alone.")
                   .arg(skippedLines_);
  }
  Tell(this, "Tip", message, QMessageBox::Question);
  environment_.openUrl(QUrl(Text(inst::kWebAddress)));
  QApplication::processEvents();
  EndProgram();
}

// Waits in a local event loop instead of sleeping, so the window keeps repainting. A zero or
// negative duration returns at once, without handling events.
void TForm1::Pause(std::chrono::milliseconds duration) {
  if (duration.count() <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
}

// Closing the window does not leave the calling method, so callers that must stop return right
// after this.
void TForm1::EndProgram() { close(); }

}  // namespace tarnwick::uninstall
