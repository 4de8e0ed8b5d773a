// The uninstaller's window. Started under the launcher name it asks, checks
// that the converter is not running, starts a private copy of itself and
// ends; under any other name it removes what the log next to it lists.
#pragma once

#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;

namespace tarnwick::uninstall {

struct UninstallEnvironment {
  // This program's file; its name chooses the mode.
  std::filesystem::path programFile;
  // The installation a private copy removes (passed by the launcher). Empty:
  // the folder of the program file.
  std::filesystem::path installFolder;
  std::function<std::vector<std::string>()> runningPrograms;
  // Starts a program detached; false when it could not be started.
  std::function<bool(const std::filesystem::path&, const QStringList&)> startProgram;
  std::function<void(const QUrl&)> openUrl;
  // The pauses of a removal: before it starts, after the window is shown, and
  // after each log line.
  std::chrono::milliseconds startDelay{1000};
  std::chrono::milliseconds settleDelay{200};
  std::chrono::milliseconds linePause{10};
};

// The command-line option by which the launcher tells its private copy the
// install folder.
inline constexpr char kInstallFolderOption[] = "--install-folder";

// The real services: /proc, detached processes and the desktop's URL opener.
UninstallEnvironment SystemEnvironment(std::filesystem::path programFile);

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(UninstallEnvironment environment, QWidget* parent = nullptr);

  // Chooses the mode and does the launcher's work. Returns false when the
  // program ends here, without showing the window.
  bool FormCreate();

  // How many log lines named something outside the installation's places.
  int skippedLines() const { return skippedLines_; }

 protected:
  void showEvent(QShowEvent* event) override;  // FormShow

 private:
  bool LauncherMode();
  bool RemovalModePreparation();
  void Timer1Timer();
  void RemoveInstallation();
  void Pause(std::chrono::milliseconds duration);
  void EndProgram();
  std::filesystem::path InstallFolder() const;

  UninstallEnvironment environment_;
  QLabel* Label30 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QTimer Timer1;
  std::vector<std::string> ListBox1;  // the log's lines, header first
  bool SkipRemoval = false;
  bool ConverterRunning = false;
  int skippedLines_ = 0;
};

}  // namespace tarnwick::uninstall
