/*
 * Runs the installation wizard: the constructor builds the pages hidden, and ShowPage swaps them
 * as the buttons are clicked. The destination typed on one page is copied into the summary label
 * by Button7Click, and Install reads it from there. Install writes the payload, the desktop
 * entries, the log and the uninstall key in that order, collecting paths in UninstallLog as it
 * goes. Failures lead back to the destination page, except that an administrator first gets one
 * automatic retry in another folder. Leaving goes through closeEvent, which emits programEnded.
 * Dealings with the system that differ between environments go through SetupEnvironment.
 */
#include "setup/setup_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>

#include "identity/product_icon.h"
#include "install_layout/installation.h"
#include "os/administrator.h"
#include "os/xdg_folders.h"
#include "setup/agreement_text.h"
#include "setup/install_actions.h"
#include "setup/wizard_widgets.h"

namespace tarnwick::setup {
namespace {

namespace inst = installation;

const QString kCancelQuestion = QStringLiteral(
    "Exit Setup is not complete\uFF0CIf you exit now, the program will not be installed.\n"
    "You may run setup again another time to complete the installed.\n"
    "Exit Setup?");

const QString kFolderFailure = QStringLiteral(
    "Create folder failed ! \n"
    "Please check your system privileges,if you don't convinced that,you can setup to "
    "recommended directory.");

const QString kPayloadFailure = QStringLiteral(
    "An installation error has occurred. This may be caused by\n"
    "corrupted/damaged setup file, or insufficient privileges.\n"
    "Software will auto choosing another installation directory\n"
    "to continue.\n"
    "\n"
    "If you still would like to install to original folder,\n"
    "please ensure you run the installer with administrator\n"
    "privileges (right click and select Run as administrator).");

// The length is passed along because a string_view need not end in a null character.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The system programs folder that stands for "Program Files".
QString DefaultProgramFiles() { return "/opt"; }

}  // namespace

SetupEnvironment SystemEnvironment() {
  SetupEnvironment environment;
  environment.isAdministrator = os::IsAdministrator;
  // Detached, so the converter keeps running after Setup has ended. Path and arguments are
  // separate, so a folder name with spaces needs no quoting; the working directory is the
  // program's own folder.
  environment.startProgram = [](const std::filesystem::path& program) {
    return QProcess::startDetached(QString::fromStdString(program.string()), {},
                                   QString::fromStdString(program.parent_path().string()));
  };
  // The dialog opens at the desktop folder. Cancelling it yields an empty text, which Button5Click
  // relies on.
  environment.chooseFolder = [](QWidget* parent, const QString& title) {
    return QFileDialog::getExistingDirectory(parent, title,
                                             QString::fromStdString(os::DesktopFolder().string()));
  };
  return environment;
}

// The pages are built before the first ShowPage, since they start hidden and current_ is still
// null. Both parameters are moved into members, so the payload descriptions are not copied again;
// the code below must use payload_ and environment_, not the parameters.
TForm1::TForm1(Payload payload, SetupEnvironment environment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      payload_(std::move(payload)),
      environment_(std::move(environment)) {
  setObjectName("TForm1");
  setWindowTitle("Setup-Tarnwick");
  setWindowIcon(identity::ProductIcon());
  // The pages measure 496 x 360 from the upper left corner, so they cover the window and run two
  // pixels past its right and lower edges.
  setFixedSize(494, 358);
  QFont font("Liberation Sans");
  font.setPixelSize(12);
  setFont(font);

  BuildWelcomePage();
  BuildAgreementPage();
  BuildDestinationPage();
  BuildTasksPage();
  BuildReadyPage();
  BuildInstallingPage();
  BuildFinishPage();
  ShowPage(Panel1);
}

void TForm1::BuildWelcomePage() {
  Panel1 = MakePage(this, "Panel1");
  AddBannerFrame(Panel1);
  AddLabel(Panel1, "Welcome to the Tarnwick", 173, 32, 17, true);
  AddLabel(Panel1, "Setup Wizard", 173, 61, 17, true);
  AddLabel(Panel1, "This will install Tarnwick 4.1 on your computer.", 173, 110);
  AddLabel(Panel1, "Click Next to continue,or Cancel to exit Setup.", 173, 140);
  // The lambda captures only this and reads Panel1_5 when clicked. That is why a page can lead to
  // one that is built after it; capturing the pointer's value here would capture null.
  connect(AddButton(Panel1, "Button1", "Next >", 320), &QPushButton::clicked, this,
          [this] { ShowPage(Panel1_5); });
  connect(AddButton(Panel1, "Button2", "Cancel", 408), &QPushButton::clicked, this,
          &TForm1::Button2Click);
}

void TForm1::BuildAgreementPage() {
  Panel1_5 = MakePage(this, "Panel1_5");
  AddInnerHeader(Panel1_5, "License Agreement",
                 "Please read the following important information before continuing.", 13, 8, 56);
  AddLabel(Panel1_5,
           "Please read the following License Agreement. You must accept the terms of this", 32,
           68);
  AddLabel(Panel1_5, "agreement before continuing with the installation.", 32, 84);
  auto* Memo1 = new QPlainTextEdit(Panel1_5);
  Memo1->setObjectName("Memo1");
  Memo1->setGeometry(32, 104, 425, 153);
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setPlainText(kAgreementText);
  RadioButton1 = new QRadioButton("I accept the agreement", Panel1_5);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton1->move(32, 264);
  RadioButton2 = new QRadioButton("I do not accept the agreement", Panel1_5);
  RadioButton2->setObjectName("RadioButton2");
  RadioButton2->move(32, 284);
  // Refusal is preselected, which matches the disabled Next button below; the two must start out
  // in agreement.
  RadioButton2->setChecked(true);
  for (QRadioButton* radio : {RadioButton1, RadioButton2}) {
    radio->adjustSize();
    // The two buttons exclude each other because they share a parent. Both run the same handler,
    // which looks at RadioButton1 alone, so it does not matter which was clicked. The signal comes
    // from clicks and not from setChecked, so it cannot fire before Button13 exists.
    connect(radio, &QRadioButton::clicked, this,
            [this] { Button13->setEnabled(RadioButton1->isChecked()); });
  }
  connect(AddButton(Panel1_5, "Button17", "< Back", 230), &QPushButton::clicked, this,
          [this] { ShowPage(Panel1); });
  Button13 = AddButton(Panel1_5, "Button13", "Next >", 320);
  Button13->setEnabled(false);
  // This Next button does more than turn the page: it fills in the default destination, so going
  // back to the agreement and forward again replaces a folder typed earlier.
  connect(Button13, &QPushButton::clicked, this, &TForm1::Button13Click);
  connect(AddButton(Panel1_5, "Button16", "Cancel", 408), &QPushButton::clicked, this,
          &TForm1::Button2Click);
}

void TForm1::BuildDestinationPage() {
  Panel2 = MakePage(this, "Panel2");
  AddInnerHeader(Panel2, "Select Destination Location", "Where should Tarnwick be install?", 27, 10,
                 61);
  auto* folderPicture = new QLabel(Panel2);
  folderPicture->setGeometry(44, 76, 24, 24);
  folderPicture->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(24, 24));
  AddLabel(Panel2, "Setup will install Tarnwick into the following folder.", 76, 82);
  AddLabel(Panel2,
           "To continue,click Next,If you would like to select a different folder,click Browse.",
           44, 116);
  // A placeholder text; Button13Click replaces it before the page is first shown.
  Edit1 = new QLineEdit("/opt/Tarnwick", Panel2);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(44, 144, 325, 21);
  connect(AddButton(Panel2, "Button5", "Browse...", 376, 144), &QPushButton::clicked, this,
          &TForm1::Button5Click);
  AddLabel(Panel2, "The program requires at least 2.6 MB of disk space.", 44, 288);
  connect(AddButton(Panel2, "Button6", "< Back", 240), &QPushButton::clicked, this,
          [this] { ShowPage(Panel1_5); });
  connect(AddButton(Panel2, "Button3", "Next >", 320), &QPushButton::clicked, this,
          [this] { ShowPage(Panel3); });
  connect(AddButton(Panel2, "Button4", "Cancel", 408), &QPushButton::clicked, this,
          &TForm1::Button2Click);
}

void TForm1::BuildTasksPage() {
  Panel3 = MakePage(this, "Panel3");
  AddInnerHeader(Panel3, "Select Additional Tasks", "which additional tasks should be performed?",
                 27, 10, 61);
  AddLabel(Panel3,
           "Select the additional tasks you would like setup to perform while installing "
           "Tarnwick,",
           44, 76);
  AddLabel(Panel3, "then click Next.", 44, 92);
  AddLabel(Panel3, "Additional icons:", 44, 136);
  CheckBox1 = new QCheckBox("Create a desktop icon", Panel3);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->move(47, 158);
  CheckBox2 = new QCheckBox("Create a Quick Launch icon", Panel3);
  CheckBox2->setObjectName("CheckBox2");
  CheckBox2->move(47, 179);
  for (QCheckBox* box : {CheckBox1, CheckBox2}) {
    box->setChecked(true);
    box->adjustSize();
  }
  connect(AddButton(Panel3, "Button10", "< Back", 240), &QPushButton::clicked, this,
          [this] { ShowPage(Panel2); });
  connect(AddButton(Panel3, "Button7", "Next >", 320), &QPushButton::clicked, this,
          &TForm1::Button7Click);
  connect(AddButton(Panel3, "Button8", "Cancel", 408), &QPushButton::clicked, this,
          &TForm1::Button2Click);
}

void TForm1::BuildReadyPage() {
  Panel4 = MakePage(this, "Panel4");
  AddInnerHeader(Panel4, "Ready to install",
                 "Setup now ready to begin installing Tarnwick on your computer.", 27, 10, 61);
  AddLabel(Panel4,
           "Click install to continue with the installation,or click Back if you want to review "
           "or",
           44, 76);
  AddLabel(Panel4, "change any settings.", 44, 92);
  auto* box = new QFrame(Panel4);
  box->setGeometry(44, 116, 410, 184);
  box->setFrameStyle(QFrame::Box | QFrame::Plain);
  box->setAutoFillBackground(true);
  QPalette boxPalette = box->palette();
  boxPalette.setColor(QPalette::Window, Qt::white);
  boxPalette.setColor(QPalette::WindowText, QColor(160, 160, 160));
  box->setPalette(boxPalette);
  // The summary's texts lie on the page, over the box.
  const auto line = [this](const QString& text, int x, int y) {
    // Coordinates count from the box's upper left corner at (44, 116): a line at (24, 24) lands at
    // (68, 140) on the page.
    return AddLabel(Panel4, text, 44 + x, 116 + y);
  };
  line("Destination location:", 8, 8);
  // More than a display: Install takes the destination from this label, so whoever changes the
  // destination after the tasks page must change this text as well.
  Label20 = line("", 24, 24);
  Label20->setObjectName("Label20");
  // The label was sized while empty, so without a fixed width the folder set later would be cut
  // off.
  Label20->setFixedWidth(380);
  line("Start Menu folder:", 8, 52);
  line("Tarnwick", 24, 68);
  line("Additional tasks:", 8, 96);
  line("Additional icons:", 24, 112);
  Label25 = line("Create a desktop icon", 40, 128);
  Label25->setObjectName("Label25");
  Label26 = line("Create a Quick Launch icon", 40, 144);
  Label26->setObjectName("Label26");
  connect(AddButton(Panel4, "Button12", "< Back", 240), &QPushButton::clicked, this,
          [this] { ShowPage(Panel3); });
  connect(AddButton(Panel4, "Button9", "Install", 320), &QPushButton::clicked, this,
          &TForm1::Button9Click);
  connect(AddButton(Panel4, "Button11", "Cancel", 408), &QPushButton::clicked, this,
          &TForm1::Button2Click);
}

void TForm1::BuildInstallingPage() {
  Panel5 = MakePage(this, "Panel5");
  AddInnerHeader(Panel5, "Installing",
                 "Please wait while Setup installs Tarnwick on your Computer.", 27, 10, 61);
  AddLabel(Panel5, "Extracting files...", 44, 80);
  Label30 = AddLabel(Panel5, "", 44, 100);
  Label30->setObjectName("Label30");
  // Created empty like the summary's folder label, and given room for the paths shown during the
  // installation.
  Label30->setFixedWidth(410);
  ProgressBar1 = new QProgressBar(Panel5);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(44, 120, 410, 17);
  ProgressBar1->setTextVisible(false);
  AddButton(Panel5, "Button14", "Cancel", 408);  // the installation cannot be stopped
}

void TForm1::BuildFinishPage() {
  Panel6 = MakePage(this, "Panel6");
  AddBannerFrame(Panel6);
  AddLabel(Panel6, "Completing the Setup Wizard.", 173, 32, 19, true);
  AddLabel(Panel6, "Setup has finished installing Tarnwick on your ", 173, 90);
  AddLabel(Panel6, "computer. The application may be launched by click the", 173, 106);
  AddLabel(Panel6, "installed icon.", 173, 122);
  CheckBox3 = new QCheckBox("Launch Tarnwick", Panel6);
  CheckBox3->setObjectName("CheckBox3");
  CheckBox3->move(179, 208);
  CheckBox3->setChecked(true);
  CheckBox3->adjustSize();
  AddLabel(Panel6, "Click Finish to exit Setup", 173, 250);
  connect(AddButton(Panel6, "Button15", "Finish", 328), &QPushButton::clicked, this,
          &TForm1::Button15Click);
}

// The previous page is hidden first; on the first call there is none. closeEvent compares current_
// with the finish page, so pages must be changed through here and not with show() alone.
void TForm1::ShowPage(QWidget* page) {
  if (current_ != nullptr) current_->hide();
  page->move(0, 0);
  page->show();
  current_ = page;
}

QString TForm1::DocumentsFolder() const {
  return QString::fromStdString(os::DocumentsFolder().string());
}

// An administrator gets /opt/Tarnwick, anyone else a folder of the same name below their
// documents, where they can normally write.
QString TForm1::DefaultDestination() const {
  if (environment_.isAdministrator()) return DefaultProgramFiles() + "/Tarnwick";
  return DocumentsFolder() + "/Tarnwick";
}

void TForm1::Button13Click() {
  Edit1->setText(DefaultDestination());
  ShowPage(Panel2);
}

// Fixes the choices for the summary. The ready page is reached through here when coming from the
// tasks page, so going back to edit the folder and forward again refreshes the label that Install
// reads.
void TForm1::Button7Click() {
  Label20->setText(Edit1->text());
  Label30->setText(Edit1->text());
  Label25->setVisible(CheckBox1->isChecked());
  Label26->setVisible(CheckBox2->isChecked());
  ShowPage(Panel4);
}

void TForm1::Button5Click() {
  const QString folder = environment_.chooseFolder(this, "Select Destination Location:");
  // An empty text means the browser was cancelled, and the typed folder stays.
  if (!folder.isEmpty()) Edit1->setText(folder);
}

bool TForm1::AskCancel() {
  QMessageBox box(QMessageBox::NoIcon, "Tip", kCancelQuestion, QMessageBox::Yes | QMessageBox::No,
                  this);
  // Anything but an explicit Yes keeps Setup running.
  return box.exec() == QMessageBox::Yes;
}

void TForm1::Button2Click() {
  if (AskCancel()) EndProgram();
}

// Decides whether the window may close. The conditions run from left to right, so the question
// appears only when no end has been decided yet and the finish page is not showing. Setting
// ending_ keeps a further close from asking again. A refused close is ignored, which leaves the
// window open and programEnded unsent.
void TForm1::closeEvent(QCloseEvent* event) {
  if (ending_ || current_ == Panel6 || AskCancel()) {
    ending_ = true;
    event->accept();
    emit programEnded();
  } else {
    event->ignore();
  }
}

void TForm1::Button15Click() {
  // The window disappears first, and the event pass lets that take effect before the converter
  // starts.
  hide();
  QApplication::processEvents();
  if (CheckBox3->isChecked()) {
    // InstallFolder already ends in "/" here, because the finish page is shown only after Install
    // has appended it; plain concatenation therefore gives a complete path.
    const std::filesystem::path program = InstallFolder + std::string(inst::kConverterFile);
    if (!environment_.startProgram(program)) {
      ShowMessage("Cannot start " + QString::fromStdString(program.string()));
    }
  }
  EndProgram();
}

// The flag must be set before close(), or closeEvent would ask the cancel question a second time.
void TForm1::EndProgram() {
  ending_ = true;
  close();
}

void TForm1::ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                  this);
  box.exec();
}

// Waits in a local event loop instead of sleeping, so the window goes on painting and handling
// input. A duration of zero or less returns at once.
void TForm1::Pause(std::chrono::milliseconds duration) {
  if (duration.count() <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
}

void TForm1::Button9Click() { Install(true); }

// Makes one complete attempt. The flag allows a single further attempt in the fallback folder and
// is passed on to PayloadFailure. Errors before the finish page end this attempt with a return; a
// failed desktop entry or menu group does not stop it.
void TForm1::Install(bool administratorMayRetry) {
  // A relative folder would leave relative paths in the log and the entries.
  std::filesystem::path folder = Label20->text().toStdString();
  // Normalizing turns "/opt/x/../Tarnwick" into "/opt/Tarnwick". An empty text is left alone so
  // that the check below reports it.
  if (!folder.empty()) folder = std::filesystem::absolute(folder).lexically_normal();
  InstallFolder = folder.string();
  std::error_code error;
  // The error_code form does not throw, and its outcome is not read: create_directories also
  // returns false for a folder that already exists. The is_directory check decides instead, and it
  // rejects a path that names an ordinary file.
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
    FolderFailure();
    return;
  }

  ShowPage(Panel5);
  // With five items the range is 1 to 5. The first finished file sets 1, which still shows an
  // empty bar, and the last sets 5, which fills it.
  ProgressBar1->setRange(1, static_cast<int>(payload_.size()));
  ProgressBar1->setValue(1);
  // The install actions join names directly to this text, so the slash must be in place before the
  // first item is written.
  if (!InstallFolder.ends_with('/')) InstallFolder += '/';
  // Each attempt starts a new log, so a retry in another folder does not list paths from the
  // failed one.
  UninstallLog = {std::string(inst::kLogHeader)};

  for (std::size_t n = 0; n < payload_.size(); ++n) {
    // Lets the page and the progress so far be painted before the next write blocks the thread.
    QApplication::processEvents();
    std::string written;
    try {
      written = WritePayloadItem(InstallFolder, payload_[n]);
    } catch (const std::exception& failure) {
      // This may run a whole second Install, up to its own final page. Returning right after it
      // keeps the failed attempt from going on with the folder and log of the second.
      PayloadFailure(administratorMayRetry, failure.what());
      return;
    }
    Label30->setText(QString::fromStdString(written));
    UninstallLog.push_back(written);
    ProgressBar1->setValue(static_cast<int>(n) + 1);
    Pause(environment_.filePause);
  }

  // A desktop entry that fails only costs a beep, since the installed program works without it.
  if (CheckBox1->isChecked() &&
      !CreateDesktopShortcut(std::string(inst::kDesktopEntry),
                             InstallFolder + std::string(inst::kConverterFile),
                             ConverterLook(InstallFolder), UninstallLog)) {
    QApplication::beep();
  }
  try {
    testClick();
  } catch (const std::exception&) {
    // A menu entry that cannot be written leaves the group incomplete; the
    // installation goes on.
  }

  const std::string logFile = InstallFolder + std::string(inst::kLogFile);
  // Added before saving, so that the log also lists itself. The uninstall key follows only once
  // the log has been written.
  UninstallLog.push_back(logFile);
  try {
    SaveUninstallLog(logFile, UninstallLog);
    WriteUninstallEntry(InstallFolder);
  } catch (const std::exception& failure) {
    ShowMessage("Setup could not complete the installation:\n" +
                QString::fromLocal8Bit(failure.what()));
    ShowPage(Panel2);
    return;
  }
  ShowPage(Panel6);
}

// Reports only a group folder that could not be made. An exception from writing an entry passes
// through to Install, which swallows it.
void TForm1::testClick() {
  if (!MakeStartMenuGroup(InstallFolder, UninstallLog)) {
    ShowMessage("Error! Can not create Start Menu Folder!");
  }
}

// The administrator's text is kept for correction, while other users get a suggestion below their
// own documents.
void TForm1::FolderFailure() {
  ShowMessage(kFolderFailure);
  ShowPage(Panel2);
  if (!environment_.isAdministrator()) Edit1->setText(DocumentsFolder() + "/Tarnwick");
}

// Three outcomes: without administrator rights the user gets the fallback folder as a suggestion
// and must press Next again; an administrator on the first attempt is moved there and the
// installation restarts unasked; on the second attempt the cause is shown.
void TForm1::PayloadFailure(bool administratorMayRetry, const std::string& cause) {
  const QString fallback = DocumentsFolder() + "/VantryPhoto Digital Studio";
  if (!environment_.isAdministrator()) {
    ShowMessage(kPayloadFailure);
    ShowPage(Panel2);
    Edit1->setText(fallback);
    return;
  }
  if (administratorMayRetry) {
    Edit1->setText(fallback);
    // Install reads this label, so without this line the retry would use the failed folder again.
    // The edit field is kept equal for a later return to the destination page.
    Label20->setText(fallback);
    Label30->setText(fallback);
    // Passing false limits the recursion to one level.
    Install(false);
    return;
  }
  // The fallback folder failed as well: say why instead of retrying forever.
  ShowMessage(QString("Setup could not write the program files into the folder\n%1\n\n%2\n\n"
                      "Please choose another destination folder.")
                  .arg(Text(InstallFolder), QString::fromLocal8Bit(cause.c_str())));
  ShowPage(Panel2);
}

}  // namespace tarnwick::setup
