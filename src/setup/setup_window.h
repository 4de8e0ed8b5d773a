// The Setup wizard: seven pages in one fixed-size window, and the
// installation started from its ready page.
#pragma once

#include <QString>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "setup/payload.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace tarnwick::setup {

struct SetupEnvironment {
  std::function<bool()> isAdministrator;
  // Starts the installed converter; false when it could not be started.
  std::function<bool(const std::filesystem::path&)> startProgram;
  // The folder browser: the chosen folder, or an empty text when cancelled.
  std::function<QString(QWidget* parent, const QString& title)> chooseFolder;
  // The pause after each payload file, so that the progress can be seen.
  std::chrono::milliseconds filePause{18};
};

// The real services: euid 0, detached processes and the folder dialog.
SetupEnvironment SystemEnvironment();

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  TForm1(Payload payload, SetupEnvironment environment, QWidget* parent = nullptr);

  // The folder of the latest installation attempt; it ends in "/" once the
  // payload is being written.
  const std::string& installFolder() const { return InstallFolder; }

 signals:
  // The wizard is done (finished or cancelled); the program ends.
  void programEnded();

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormCloseQuery

 private:
  void BuildWelcomePage();
  void BuildAgreementPage();
  void BuildDestinationPage();
  void BuildTasksPage();
  void BuildReadyPage();
  void BuildInstallingPage();
  void BuildFinishPage();
  void ShowPage(QWidget* page);

  void Button13Click();  // agreement page "Next >": default destination
  void Button7Click();   // tasks page "Next >": the summary
  void Button5Click();   // Browse
  void Button2Click();   // every "Cancel" with an action
  void Button15Click();  // Finish
  void Button9Click();   // Install
  void testClick();      // the menu group

  void Install(bool administratorMayRetry);
  void FolderFailure();
  void PayloadFailure(bool administratorMayRetry, const std::string& cause);
  void ShowMessage(const QString& text);
  bool AskCancel();
  void Pause(std::chrono::milliseconds duration);
  void EndProgram();
  QString DefaultDestination() const;
  QString DocumentsFolder() const;

  Payload payload_;
  SetupEnvironment environment_;
  std::string InstallFolder;
  std::vector<std::string> UninstallLog;  // ListBox2
  bool ending_ = false;

  QWidget* current_ = nullptr;
  QWidget* Panel1 = nullptr;
  QWidget* Panel1_5 = nullptr;
  QWidget* Panel2 = nullptr;
  QWidget* Panel3 = nullptr;
  QWidget* Panel4 = nullptr;
  QWidget* Panel5 = nullptr;
  QWidget* Panel6 = nullptr;
  QPushButton* Button13 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QLabel* Label20 = nullptr;
  QLabel* Label25 = nullptr;
  QLabel* Label26 = nullptr;
  QLabel* Label30 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
};

}  // namespace tarnwick::setup
