// The uninstaller, removing installations made by the installer's own code
// in a temporary HOME.
#include "uninstall/uninstall_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>

#include "identity/product_icon.h"
#include "install_layout/installation.h"
#include "install_layout/uninstall_log.h"
#include "message_box_answerer.h"
#include "os/key_store.h"
#include "os/xdg_folders.h"
#include "temporary_home.h"
#include "uninstall/private_copy.h"
#include "wizard_driver.h"

namespace tarnwick::testing {
namespace {

namespace fs = std::filesystem;

const QString kSuccess = "Tarnwick was successfully removed from your computer.";

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

// One run of the uninstaller with its services recorded.
struct Uninstaller {
  explicit Uninstaller(const fs::path& programFile, const fs::path& installFolder = {},
                       std::vector<std::string> running = {"bash", "Setup"}) {
    uninstall::UninstallEnvironment environment;
    environment.programFile = programFile;
    environment.installFolder = installFolder;
    environment.runningPrograms = [running] { return running; };
    environment.startProgram = [this](const fs::path& program, const QStringList& arguments) {
      started.push_back(program);
      startArguments = arguments;
      return true;
    };
    environment.openUrl = [this](const QUrl& url) { opened.append(url); };
    environment.startDelay = environment.settleDelay = environment.linePause =
        std::chrono::milliseconds(0);
    window = std::make_unique<uninstall::TForm1>(std::move(environment));
  }

  // FormCreate, then, when the window opens, its timer's work to the end.
  bool Run() {
    if (!window->FormCreate()) return false;
    window->show();
    return QTest::qWaitFor([this] { return !window->isVisible(); }, 5000);
  }

  std::unique_ptr<uninstall::TForm1> window;
  std::vector<fs::path> started;
  QStringList startArguments;
  QList<QUrl> opened;
};

}  // namespace

class UninstallWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TemporaryHome> home_;
  fs::path folder_;

  // Installs with the wizard into HOME/Apps/Tarnwick, with the desktop icon.
  std::vector<std::string> Install() {
    WizardDriver wizard;
    wizard.GoToReadyPage(Q(folder_));
    MessageBoxAnswerer answers;
    wizard.Click("Button9");
    return *installation::ReadUninstallLog(folder_ / "Uninstall.txt");
  }

  static bool Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
  }

 private slots:
  void init() {
    home_ = std::make_unique<TemporaryHome>();
    home_->Set("TMPDIR", (home_->home() / "tmp").string());
    fs::create_directory(home_->home() / "tmp");
    folder_ = home_->home() / "Apps" / "Tarnwick";
  }
  void cleanup() { home_.reset(); }

  void removesEverythingTheInstallerMadeButTheFolder() {
    const std::vector<std::string> log = Install();
    QCOMPARE(log.size(), 12u);
    QVERIFY(std::find(log.begin(), log.end(), (folder_ / "Tarnwick.svg").string()) != log.end());
    QVERIFY(fs::exists(folder_ / "Tarnwick.svg"));
    TemporaryHome::WriteFile(folder_ / "notes.txt", "the user's");
    TemporaryHome::WriteFile(os::ProgramsFolder() / "Other" / "Other.desktop", "x");
    QVERIFY(os::KeyStore::ForCurrentUser().KeyExists(installation::kUninstallKey));

    Uninstaller uninstaller(folder_ / "unin00000");
    QCOMPARE(uninstaller.window->windowTitle(), QString("Tarnwick Uninstall"));
    QVERIFY(!uninstaller.window->windowIcon().isNull());
    const auto* picture = uninstaller.window->findChild<QLabel*>("ProductIcon");
    QCOMPARE(picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
             identity::ProductIconImage(48).convertToFormat(QImage::Format_ARGB32));
    auto* progress = uninstaller.window->findChild<QProgressBar*>("ProgressBar1");
    QSignalSpy steps(progress, &QProgressBar::valueChanged);
    MessageBoxAnswerer answers;
    QVERIFY(uninstaller.Run());

    for (std::size_t i = 1; i < log.size(); ++i) QVERIFY2(!Exists(log[i]), log[i].c_str());
    QVERIFY(!fs::exists(os::ProgramsFolder() / "Tarnwick"));
    QVERIFY(fs::exists(os::ProgramsFolder() / "Other" / "Other.desktop"));
    QVERIFY(!os::KeyStore::ForCurrentUser().KeyExists(installation::kUninstallKey));
    QVERIFY(fs::is_directory(folder_));
    QVERIFY(fs::exists(folder_ / "notes.txt"));

    QCOMPARE(progress->minimum(), 1);
    QCOMPARE(progress->maximum(), 11);
    QList<int> values;
    for (const auto& step : steps) values << step.first().toInt();
    QCOMPARE(values, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    QCOMPARE(uninstaller.window->findChild<QLabel*>("Label30")->text(),
             Q(folder_ / "Uninstall.txt"));

    QCOMPARE(answers.seen().size(), 1);
    QCOMPARE(answers.seen()[0].title, QString("Tip"));
    QCOMPARE(answers.seen()[0].text, kSuccess);
    QCOMPARE(answers.seen()[0].icon, QMessageBox::Question);
    QCOMPARE(uninstaller.opened, QList<QUrl>{QUrl(TARNWICK_HOME_PAGE)});
    QCOMPARE(uninstaller.window->skippedLines(), 0);
  }

  void launcherAsksChecksAndStartsAPrivateCopy_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("runningProgram");
    QTest::newRow("answered no") << false << "";
    QTest::newRow("converter running") << true << "/opt/x/Tarnwick";
    QTest::newRow("started") << true << "";
  }
  void launcherAsksChecksAndStartsAPrivateCopy() {
    QFETCH(bool, confirmed);
    QFETCH(QString, runningProgram);
    const std::vector<std::string> log = Install();
    const fs::path launcher = folder_ / "Uninstall";
    fs::copy_file(folder_ / "unin00000", launcher);
    std::vector<std::string> running = {"bash"};
    if (!runningProgram.isEmpty())
      running.push_back(fs::path(runningProgram.toStdString()).filename());

    Uninstaller uninstaller(launcher, {}, running);
    MessageBoxAnswerer answers({confirmed ? QMessageBox::Yes : QMessageBox::No});
    const bool windowOpened = uninstaller.Run();
    QCOMPARE(answers.seen().value(0).text,
             QString("Are you sure you want to completely remove Tarnwick Converter and all of "
                     "it's components?"));
    QCOMPARE(answers.seen().value(0).icon, QMessageBox::Question);
    for (std::size_t i = 1; i < log.size(); ++i) QVERIFY(Exists(log[i]));

    if (!confirmed || !runningProgram.isEmpty()) {
      QCOMPARE(windowOpened, !runningProgram.isEmpty());
      QVERIFY(uninstaller.started.empty());
      QVERIFY(fs::is_empty(home_->home() / "tmp"));
      if (!runningProgram.isEmpty()) {
        QCOMPARE(answers.seen().size(), 2);
        QCOMPARE(answers.seen()[1].text,
                 QStringLiteral("Tarnwick Converter Runing\uFF0CCan't Uninstall!"));
        QCOMPARE(answers.seen()[1].icon, QMessageBox::Critical);
      }
      return;
    }
    QVERIFY(!windowOpened);
    QCOMPARE(uninstaller.started.size(), 1u);
    const fs::path copy = uninstaller.started[0];
    QCOMPARE(copy.filename(), fs::path("VantryUtemp"));
    QCOMPARE(copy.parent_path().parent_path(), home_->home() / "tmp");
    QCOMPARE(fs::status(copy.parent_path()).permissions(), fs::perms::owner_all);
    QCOMPARE(TemporaryHome::ReadFile(copy), TemporaryHome::ReadFile(launcher));
    QCOMPARE(TemporaryHome::ReadFile(copy.parent_path() / "Uninstall.txt"),
             TemporaryHome::ReadFile(folder_ / "Uninstall.txt"));
    QCOMPARE(uninstaller.startArguments, (QStringList{"--install-folder", Q(folder_)}));

    // The copy removes the installation it was given, then itself.
    Uninstaller copyRun(copy, folder_);
    QVERIFY(copyRun.Run());
    QCOMPARE(answers.texts().last(), kSuccess);
    for (std::size_t i = 1; i < log.size(); ++i) QVERIFY2(!Exists(log[i]), log[i].c_str());
    installation::RemovePrivateCopy(copy);
    QVERIFY(fs::is_empty(home_->home() / "tmp"));
  }

  void logHeaderDecidesWhetherToRemove_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("trailing space")
        << QByteArray("Vantry Photo Editor Uninstall \nFILE\n") << false;
    QTest::newRow("other header") << QByteArray("Tarnwick Uninstall\nFILE\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("header only") << QByteArray("Vantry Photo Editor Uninstall\n") << true;
    QTest::newRow("CR LF lines") << QByteArray("Vantry Photo Editor Uninstall\r\nFILE\r\n") << true;
  }
  void logHeaderDecidesWhetherToRemove() {
    QFETCH(QByteArray, log);
    QFETCH(bool, accepted);
    const fs::path file = folder_ / "Tarnwick";
    TemporaryHome::WriteFile(file, "program");
    TemporaryHome::WriteFile(
        folder_ / "Uninstall.txt",
        log.replace("FILE", QByteArray::fromStdString(file.string())).toStdString());
    TemporaryHome::WriteFile(os::ProgramsFolder() / "Tarnwick" / "Tarnwick.desktop", "x");
    os::KeyStore::ForCurrentUser().SetValue(installation::kUninstallKey, "DisplayName", "Tarnwick");

    Uninstaller uninstaller(folder_ / "unin00000");
    MessageBoxAnswerer answers;
    QCOMPARE(uninstaller.Run(), accepted);
    QCOMPARE(answers.texts(), QStringList{accepted ? kSuccess : "Uninstall error!"});
    QCOMPARE(fs::exists(os::ProgramsFolder() / "Tarnwick"), !accepted);
    QCOMPARE(os::KeyStore::ForCurrentUser().KeyExists(installation::kUninstallKey), !accepted);
    QCOMPARE(fs::exists(file),
             !accepted || !log.contains(QByteArray::fromStdString(file.string())));
  }

  void linesOutsideTheInstallationAreKeptAndCounted() {
    const fs::path outside = home_->home() / "outside";
    TemporaryHome::WriteFile(outside / "keep", "x");
    TemporaryHome::WriteFile(outside / "linked", "x");
    TemporaryHome::WriteFile(folder_ / "Tarnwick", "x");
    TemporaryHome::WriteFile(folder_ / "sub" / "inner", "x");
    fs::create_symlink(outside / "linked", folder_ / "link");
    fs::create_directory_symlink(outside, folder_ / "dirlink");
    TemporaryHome::WriteFile(os::DesktopFolder() / "Tarnwick.desktop", "x");
    TemporaryHome::WriteFile(os::DesktopFolder() / "Other.desktop", "x");
    const std::string f = folder_.string() + "/";
    // Links are removed themselves, never what they point at.
    const std::vector<std::string> removed = {f + "Tarnwick", f + "link", f + "dirlink",
                                              (os::DesktopFolder() / "Tarnwick.desktop").string()};
    const std::vector<std::string> skipped = {(outside / "keep").string(),
                                              f + "../../outside/keep",
                                              f + "./Tarnwick",
                                              "outside/keep",
                                              f + "sub",
                                              f + "dirlink/keep",
                                              (os::DesktopFolder() / "Other.desktop").string(),
                                              "",
                                              "/"};
    std::vector<std::string> log = {"Vantry Photo Editor Uninstall"};
    log.insert(log.end(), skipped.begin(), skipped.end());
    log.insert(log.end(), removed.begin(), removed.end());
    TemporaryHome::WriteFile(folder_ / "Uninstall.txt", installation::FormatUninstallLog(log));

    Uninstaller uninstaller(folder_ / "unin00000");
    MessageBoxAnswerer answers;
    QVERIFY(uninstaller.Run());
    for (const std::string& path : removed) QVERIFY2(!Exists(path), path.c_str());
    QVERIFY(fs::exists(outside / "keep"));
    QVERIFY(fs::exists(outside / "linked"));
    QVERIFY(fs::exists(folder_ / "sub" / "inner"));
    QVERIFY(fs::exists(os::DesktopFolder() / "Other.desktop"));
    QCOMPARE(uninstaller.window->skippedLines(), static_cast<int>(skipped.size()));
    QCOMPARE(answers.seen().size(), 1);
    QVERIFY(answers.texts()[0].startsWith(kSuccess));
    QVERIFY(answers.texts()[0].contains(QString::number(skipped.size()) + " line(s)"));
  }

  void unavailableProgramGroupsServiceRemovesNothing() {
    const std::vector<std::string> log = Install();
    TemporaryHome::WriteFile(home_->home() / "data", "not a folder");
    home_->Set("XDG_DATA_HOME", (home_->home() / "data").string());
    Uninstaller uninstaller(folder_ / "unin00000");
    MessageBoxAnswerer answers;
    QVERIFY(uninstaller.Run());
    QCOMPARE(answers.texts(),
             QStringList{"Can not delete program item,Uninstall not be complete."});
    for (std::size_t i = 1; i < log.size(); ++i) QVERIFY2(Exists(log[i]), log[i].c_str());
    QVERIFY(os::KeyStore::ForCurrentUser().KeyExists(installation::kUninstallKey));
    QVERIFY(uninstaller.opened.isEmpty());
  }
};

}  // namespace tarnwick::testing

QTEST_MAIN(tarnwick::testing::UninstallWindowTest)
#include "uninstall_window_test.moc"
