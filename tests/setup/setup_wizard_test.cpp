// The Setup wizard, driven through its buttons in a temporary HOME.
#include <QLabel>
#include <QMimeDatabase>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <memory>

#include "identity/product_icon.h"
#include "install_layout/installation.h"
#include "install_layout/uninstall_log.h"
#include "message_box_answerer.h"
#include "os/key_store.h"
#include "os/xdg_folders.h"
#include "setup/embedded_payload.h"
#include "setup/install_actions.h"
#include "temporary_home.h"
#include "wizard_driver.h"

namespace tarnwick::testing {
namespace {

namespace fs = std::filesystem;

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

// Runs the validator through the shell with its error output merged in. The result is empty only
// when the tool exits with 0 and prints nothing, so comparing with an empty string also rejects
// mere warnings. A missing tool gives a non-zero exit and therefore a "failed: " text. The single
// quotes keep paths with spaces, such as "Tarnwick on the Web.desktop", in one argument.
std::string DesktopFileValidate(const fs::path& file) {
  const std::string command = "desktop-file-validate '" + file.string() + "' 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  return ::pclose(pipe) == 0 ? output : "failed: " + output;
}

// Compared with the whole message text, so the spacing and wording here must match the wizard's
// character for character.
const QString kFolderFailure = QStringLiteral(
    "Create folder failed ! \nPlease check your system privileges,if you don't convinced "
    "that,you can setup to recommended directory.");

}  // namespace

// Qt Test runs each private slot as a test, with init and cleanup around it. A slot ending in
// _data fills a table first, and its test then runs once per row, each row in a temporary home of
// its own.
class SetupWizardTest : public QObject {
  Q_OBJECT

 private:
  // Held by pointer because a TemporaryHome can be neither copied nor assigned, yet each test
  // needs a new one.
  std::unique_ptr<TemporaryHome> home_;

  // Looked up on every call, so it follows the environment and user-dirs.dirs as they are at that
  // moment.
  fs::path Documents() const { return os::DocumentsFolder(); }

 private slots:
  void init() { home_ = std::make_unique<TemporaryHome>(); }
  // The old home must go before init builds the next. Otherwise the new one would be constructed
  // first, and the old one's destructor would then put the original variables back over it.
  void cleanup() { home_.reset(); }

  // Steps through the pages up to the ready page and back, checking after the moves which page is
  // shown and which choices survive. Nothing is installed here, as Button9 is not clicked.
  void navigatesBothWaysBehindTheAgreementGate() {
    WizardDriver wizard;
    QCOMPARE(wizard.window().windowTitle(), QString("Setup-Tarnwick"));
    QCOMPARE(wizard.window().size(), QSize(494, 358));
    QCOMPARE(wizard.Page(), QString("Panel1"));
    wizard.Click("Button1");
    QCOMPARE(wizard.Page(), QString("Panel1_5"));
    wizard.Click("Button13");  // disabled until the agreement is accepted
    QCOMPARE(wizard.Page(), QString("Panel1_5"));
    wizard.Click("RadioButton1");
    // Takes the acceptance back again, so Button13 must be blocked as it was before any choice.
    wizard.Click("RadioButton2");
    wizard.Click("Button13");
    QCOMPARE(wizard.Page(), QString("Panel1_5"));
    wizard.Click("Button17");
    QCOMPARE(wizard.Page(), QString("Panel1"));
    wizard.Click("Button1");
    wizard.Click("RadioButton1");
    wizard.Click("Button13");
    QCOMPARE(wizard.Page(), QString("Panel2"));

    // Browse replaces the folder unchanged; a cancelled browser keeps it.
    wizard.chosenFolder = "/srv/picked";
    wizard.Click("Button5");
    QCOMPARE(wizard.Text("Edit1"), QString("/srv/picked"));
    wizard.chosenFolder.clear();
    wizard.Click("Button5");
    QCOMPARE(wizard.Text("Edit1"), QString("/srv/picked"));

    wizard.Click("Button3");
    QCOMPARE(wizard.Page(), QString("Panel3"));
    wizard.Click("Button10");
    QCOMPARE(wizard.Page(), QString("Panel2"));
    QCOMPARE(wizard.Text("Edit1"), QString("/srv/picked"));
    // Back to the agreement and forward again: the default replaces the choice.
    wizard.Click("Button6");
    QCOMPARE(wizard.Page(), QString("Panel1_5"));
    // No new click on RadioButton1 is needed: the acceptance given earlier still holds when the
    // page is shown again.
    wizard.Click("Button13");
    QCOMPARE(wizard.Text("Edit1"), Q(Documents() / "Tarnwick"));

    wizard.Click("Button3");
    // The two boxes are cleared one at a time, so that each label on the ready page is tied to its
    // own box: Label25 to CheckBox1 and Label26 to CheckBox2.
    wizard.SetChecked("CheckBox1", false);
    wizard.Click("Button7");
    QCOMPARE(wizard.Page(), QString("Panel4"));
    QCOMPARE(wizard.Text("Label20"), Q(Documents() / "Tarnwick"));
    QVERIFY(!wizard.IsShown("Label25"));
    QVERIFY(wizard.IsShown("Label26"));
    wizard.Click("Button12");
    wizard.SetChecked("CheckBox1", true);
    wizard.SetChecked("CheckBox2", false);
    wizard.Click("Button7");
    QVERIFY(wizard.IsShown("Label25"));
    QVERIFY(!wizard.IsShown("Label26"));
    wizard.Click("Button12");
    QCOMPARE(wizard.Page(), QString("Panel3"));
  }

  // HOME in the expected column stands for the temporary home, whose name is known only at run
  // time; the test replaces it before comparing.
  void defaultFolderDependsOnAdministrator_data() {
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QString>("userDirs");
    QTest::addColumn<QString>("expected");
    QTest::newRow("administrator") << true << ""
                                   << "/opt/Tarnwick";
    QTest::newRow("user") << false << ""
                          << "HOME/Documents/Tarnwick";
    QTest::newRow("user, own documents folder")
        << false << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
        << "HOME/Dokumente/Tarnwick";
  }
  void defaultFolderDependsOnAdministrator() {
    QFETCH(bool, administrator);
    QFETCH(QString, userDirs);
    QFETCH(QString, expected);
    // The rows without userDirs still write the file, but empty, so they also cover a
    // user-dirs.dirs that has no documents entry.
    TemporaryHome::WriteFile(home_->home() / ".config/user-dirs.dirs", userDirs.toStdString());
    WizardDriver wizard;
    // Must be set before Button13 is clicked, since that click fills Edit1 with the default
    // folder.
    wizard.administrator = administrator;
    wizard.Click("Button1");
    wizard.Click("RadioButton1");
    wizard.Click("Button13");
    QCOMPARE(wizard.Text("Edit1"), expected.replace("HOME", Q(home_->home())));
  }

  void installsThePayloadEntriesLogAndKey_data() {
    QTest::addColumn<bool>("desktopIcon");
    QTest::newRow("with desktop icon") << true;
    QTest::newRow("without desktop icon") << false;
  }
  // Installs the real payload once per row, then checks the result from several sides: the log,
  // the files, the desktop entries and the uninstall key. Finish comes last because it ends the
  // program.
  void installsThePayloadEntriesLogAndKey() {
    QFETCH(bool, desktopIcon);
    const fs::path desktop = os::DesktopFolder();
    // Plants an entry under the name the installer uses, so that a replaced file can later be told
    // from an untouched one.
    TemporaryHome::WriteFile(desktop / "Tarnwick.desktop", "older entry");
    // The folder has a space in its name and a parent that does not exist yet, so quoting and the
    // making of nested folders are both exercised.
    const fs::path folder = home_->home() / "My Apps/Tarnwick";

    WizardDriver wizard(setup::EmbeddedPayload());
    QSignalSpy ended(&wizard.window(), &setup::TForm1::programEnded);
    wizard.GoToReadyPage(Q(folder));
    wizard.SetChecked("CheckBox1", desktopIcon);
    // Goes back to the tasks page and forward again, so the ready page is entered with the new
    // choice.
    wizard.Click("Button12");
    wizard.Click("Button7");
    // Created before the click because the click returns only after the installation has ended. A
    // message box opened on the way would hold it up until the answerer's timer finds the box and
    // presses a button.
    MessageBoxAnswerer answers;
    wizard.Click("Button9");
    QVERIFY2(answers.seen().isEmpty(), qPrintable(answers.texts().join(" | ")));
    QCOMPARE(wizard.Page(), QString("Panel6"));

    // The installer's folder ends in a slash, and logged paths and key values are built on that
    // form.
    const std::string f = folder.string() + "/";
    const std::string group = (os::ProgramsFolder() / "Tarnwick").string() + "/";
    // The log is compared as a whole, so order counts: a title line, the five payload files, the
    // optional desktop entry, the four menu entries and, at the end, the log itself.
    std::vector<std::string> expected = {"Vantry Photo Editor Uninstall", f + "Tarnwick HELP.html",
                                         f + "Tarnwick",  f + "unin00000",
                                         f + "Setup.ini", f + "Tarnwick.svg"};
    if (desktopIcon) expected.push_back((desktop / "Tarnwick.desktop").string());
    for (const char* entry : {"Tarnwick", "Tarnwick Help", "Uninstall", "Tarnwick on the Web"}) {
      expected.push_back(group + entry + ".desktop");
    }
    expected.push_back(f + "Uninstall.txt");
    QCOMPARE(installation::ReadUninstallLog(f + "Uninstall.txt"), std::optional(expected));
    // Six fixed lines, four menu entries and the log make 11; the desktop entry makes 12.
    QCOMPARE(expected.size(), desktopIcon ? 12u : 11u);

    // The payload, byte for byte, with programs executable.
    QCOMPARE(TemporaryHome::ReadFile(f + "Tarnwick HELP.html"),
             TemporaryHome::ReadFile(PAYLOAD_HELP_SOURCE));
    QCOMPARE(TemporaryHome::ReadFile(f + "Tarnwick"),
             TemporaryHome::ReadFile(PAYLOAD_CONVERTER_SOURCE));
    QCOMPARE(TemporaryHome::ReadFile(f + "unin00000"),
             TemporaryHome::ReadFile(PAYLOAD_UNINSTALLER_SOURCE));
    QCOMPARE(TemporaryHome::ReadFile(f + "Setup.ini"), std::string());
    QCOMPARE(TemporaryHome::ReadFile(f + "Tarnwick.svg"),
             identity::ProductIconSvg().toStdString());
    // Execute permission is checked both ways: the uninstaller must have it, and the plain data
    // file Setup.ini must not.
    QCOMPARE(fs::status(f + "unin00000").permissions() & fs::perms::owner_exec,
             fs::perms::owner_exec);
    QCOMPARE(fs::status(f + "Setup.ini").permissions() & fs::perms::owner_exec, fs::perms::none);

    // Entries: valid, and the older desktop entry replaced (or left alone).
    for (std::size_t i = 6; i + 1 < expected.size(); ++i) {
      QCOMPARE(DesktopFileValidate(expected[i]), std::string());
    }
    const std::string desktopEntry = TemporaryHome::ReadFile(desktop / "Tarnwick.desktop");
    // Checks both rows at once: with the icon the old text must be gone, without it the text must
    // still be there.
    QCOMPARE(desktopEntry == "older entry", !desktopIcon);
    const std::string webEntry = TemporaryHome::ReadFile(group + "Tarnwick on the Web.desktop");
    QVERIFY(webEntry.find("Type=Link\n") != std::string::npos);
    QVERIFY(webEntry.find("URL=" TARNWICK_HOME_PAGE "\n") != std::string::npos);

    // Icons: the installed product icon, theme icons for the pages; the
    // converter's entries take a movie from the file manager.
    const std::string productIcon = "Icon=" + f + "Tarnwick.svg\n";
    // The program path is quoted because of the space in the folder; %f, the field code for a
    // single file, has to stay outside the quotes.
    const std::string opensMovie = "Exec=\"" + f + "Tarnwick\" %f\n";
    const std::string movieTypes =
        "MimeType=application/vnd.adobe.flash.movie;application/x-shockwave-flash;"
        "application/futuresplash;\n";
    // The flag in each row says whether both the Exec line with %f and the MimeType line must be
    // present. Where it is false they must be absent, so the help, web and uninstall entries
    // cannot claim movies.
    const struct {
      std::string file, icon;
      bool converter;
    } entries[] = {
        {group + "Tarnwick.desktop", productIcon, true},
        {group + "Uninstall.desktop", productIcon, false},
        {group + "Tarnwick Help.desktop", "Icon=help-browser\n", false},
        {group + "Tarnwick on the Web.desktop", "Icon=text-html\n", false},
        {(desktop / "Tarnwick.desktop").string(), productIcon, true},
    };
    for (const auto& entry : entries) {
      // In this row the file still holds the planted text, which has none of these keys.
      if (!desktopIcon && entry.file == (desktop / "Tarnwick.desktop").string()) continue;
      const std::string text = TemporaryHome::ReadFile(entry.file);
      QVERIFY2(text.find(entry.icon) != std::string::npos, text.c_str());
      QCOMPARE(text.find(opensMovie) != std::string::npos, entry.converter);
      QCOMPARE(text.find(movieTypes) != std::string::npos, entry.converter);
    }

    const os::KeyStore::Values key =
        os::KeyStore::ForCurrentUser().ReadKey(installation::kUninstallKey);
    const std::string web = TARNWICK_HOME_PAGE;
    // The whole key is compared, so an additional value fails as well as a missing one. Only
    // UninstallString is quoted, and InstallLocation keeps its trailing slash.
    QCOMPARE(key, (os::KeyStore::Values{{"DisplayName", "Tarnwick"},
                                        {"UninstallString", "\"" + f + "unin00000\""},
                                        {"DisplayIcon", f + "Tarnwick"},
                                        {"InstallLocation", f},
                                        {"Publisher", "Tarnwick Software"},
                                        {"URLInfoAbout", web},
                                        {"HelpLink", web},
                                        {"URLUpdateInfo", web}}));

    // Finish starts the installed converter and ends the program.
    wizard.Click("Button15");
    QCOMPARE(wizard.started, std::vector<fs::path>{f + "Tarnwick"});
    QCOMPARE(ended.count(), 1);
  }

  void folderFailureReturnsToTheDestinationPage_data() {
    QTest::addColumn<bool>("administrator");
    QTest::newRow("administrator keeps the folder") << true;
    QTest::newRow("user gets the documents folder") << false;
  }
  // The chosen path runs through a regular file, so the folder cannot be created. Both kinds of
  // user see the same message and land on the destination page; they differ in what Edit1 then
  // holds.
  void folderFailureReturnsToTheDestinationPage() {
    QFETCH(bool, administrator);
    TemporaryHome::WriteFile(home_->home() / "file", "");
    const QString blocked = Q(home_->home() / "file" / "Tarnwick");
    WizardDriver wizard;
    wizard.administrator = administrator;
    wizard.GoToReadyPage(blocked);
    MessageBoxAnswerer answers;
    wizard.Click("Button9");
    QCOMPARE(answers.texts(), QStringList{kFolderFailure});
    QCOMPARE(wizard.Page(), QString("Panel2"));
    QCOMPARE(wizard.Text("Edit1"), administrator ? blocked : Q(Documents() / "Tarnwick"));
  }

  void payloadFailureOfAUserOffersTheFallbackFolder() {
    const fs::path folder = home_->home() / "Tarnwick";
    // A folder where a payload file should go: writing it cannot succeed.
    TemporaryHome::WriteFile(folder / "Tarnwick" / "in the way", "");
    WizardDriver wizard;
    wizard.GoToReadyPage(Q(folder));
    MessageBoxAnswerer answers;
    wizard.Click("Button9");
    QCOMPARE(answers.seen().size(), 1);
    const QStringList lines = answers.texts().first().split('\n');
    // Checks the line count and the fixed lines at the start, the middle and the end of the
    // message; the other lines are left unchecked.
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines[0], QString("An installation error has occurred. This may be caused by"));
    QCOMPARE(lines[4], QString());
    QCOMPARE(lines[7], QString("privileges (right click and select Run as administrator)."));
    QCOMPARE(wizard.Page(), QString("Panel2"));
    QCOMPARE(wizard.Text("Edit1"), Q(Documents() / "VantryPhoto Digital Studio"));
    QVERIFY(fs::exists(folder / "Tarnwick HELP.html"));  // written before the failure
    // The log and the key come after the payload, so a failure among the files must leave neither
    // behind, even though files already copied stay.
    QVERIFY(!fs::exists(folder / "Uninstall.txt"));
    QVERIFY(!os::KeyStore::ForCurrentUser().KeyExists(installation::kUninstallKey));
  }

  // Two runs against the same blocked folder. In the first the fallback works and the switch is
  // silent; in the second the fallback is blocked too, and the user hears of it once.
  void payloadFailureOfAnAdministratorRetriesOnceInTheFallbackFolder() {
    const fs::path fallback = Documents() / "VantryPhoto Digital Studio";
    const fs::path folder = home_->home() / "Tarnwick";
    // A folder with content under the uninstaller's name blocks that file, and it stays in place
    // for the second run as well.
    TemporaryHome::WriteFile(folder / "unin00000" / "in the way", "");
    {
      WizardDriver wizard;
      wizard.administrator = true;
      wizard.GoToReadyPage(Q(folder));
      MessageBoxAnswerer answers;
      wizard.Click("Button9");
      QCOMPARE(answers.texts(), QStringList());
      QCOMPARE(wizard.Page(), QString("Panel6"));
      QCOMPARE(wizard.window().installFolder(), fallback.string() + "/");
      // The same 12 lines as a normal installation with a desktop icon, so the retry installs
      // everything again and does not resume halfway.
      QCOMPARE(installation::ReadUninstallLog(fallback / "Uninstall.txt")->size(), 12u);
    }
    // When the fallback fails too, one message names it and the cause.
    fs::remove_all(fallback);
    // Blocks a different file than in the chosen folder, so finding Setup.ini in the message
    // proves that it reports the second failure and not the first.
    TemporaryHome::WriteFile(fallback / "Setup.ini" / "in the way", "");
    WizardDriver wizard;
    wizard.administrator = true;
    wizard.GoToReadyPage(Q(folder));
    MessageBoxAnswerer answers;
    wizard.Click("Button9");
    QCOMPARE(answers.seen().size(), 1);
    QVERIFY(answers.texts().first().contains(Q(fallback) + "/\n"));
    QVERIFY(answers.texts().first().contains("Setup.ini"));
    QCOMPARE(wizard.Page(), QString("Panel2"));
    // Holds a meaning only because the fallback was emptied above; the first run had left a log
    // there.
    QVERIFY(!fs::exists(fallback / "Uninstall.txt"));
  }

  // A file takes the place of the menu group's folder. The installation must go on to the finish
  // page after one message, since a missing menu does not make the program unusable.
  void missingMenuFolderLeavesTheGroupOutOfTheLog() {
    TemporaryHome::WriteFile(os::ProgramsFolder() / "Tarnwick", "a file, not a folder");
    const fs::path folder = home_->home() / "Tarnwick";
    WizardDriver wizard;
    wizard.GoToReadyPage(Q(folder));
    MessageBoxAnswerer answers;
    wizard.Click("Button9");
    QCOMPARE(answers.texts(), QStringList{"Error! Can not create Start Menu Folder!"});
    QCOMPARE(wizard.Page(), QString("Panel6"));
    const auto log = installation::ReadUninstallLog(folder / "Uninstall.txt");
    // The 12 lines of a full installation less the four menu entries: title, five payload files,
    // desktop entry and log.
    QCOMPARE(log->size(), 8u);
    QCOMPARE(log->back(), (folder / "Uninstall.txt").string());
  }

  void unwritableKeyStoreIsReportedBeforeTheFinishPage() {
    TemporaryHome::WriteFile(home_->home() / "config", "not a folder");
    // The key store lies below the configuration folder, so a regular file there makes writing the
    // key fail while the payload can still be installed. Set has the variable restored in cleanup.
    home_->Set("XDG_CONFIG_HOME", (home_->home() / "config").string());
    WizardDriver wizard;
    wizard.GoToReadyPage(Q(home_->home() / "Tarnwick"));
    MessageBoxAnswerer answers;
    wizard.Click("Button9");
    QCOMPARE(answers.seen().size(), 1);
    QVERIFY(answers.texts()[0].startsWith("Setup could not complete the installation:\n"));
    QVERIFY(answers.texts()[0].contains(Q(home_->home() / "config")));
    QCOMPARE(wizard.Page(), QString("Panel2"));
  }

  void closingAsksOnEveryPageButTheLast_data() {
    QTest::addColumn<int>("forward");  // "Next >" clicks from the welcome page
    QTest::addColumn<QString>("cancel");
    QTest::newRow("welcome") << 0 << "Button2";
    QTest::newRow("agreement") << 1 << "Button16";
    QTest::newRow("destination") << 2 << "Button4";
    QTest::newRow("tasks") << 3 << "Button8";
    QTest::newRow("ready") << 4 << "Button11";
    // The walk is capped at the five buttons in path, so 6 ends on the finish page. The empty
    // cancel name selects the branch that expects no question.
    QTest::newRow("finish") << 6 << "";
  }
  void closingAsksOnEveryPageButTheLast() {
    QFETCH(int, forward);
    QFETCH(QString, cancel);
    const QString question = QStringLiteral(
        "Exit Setup is not complete\uFF0CIf you exit now, the program will not be installed.\n"
        "You may run setup again another time to complete the installed.\nExit Setup?");
    WizardDriver wizard;
    const QList<const char*> path = {"Button1", "Button13", "Button3", "Button7", "Button9"};
    for (int i = 0; i < std::min(forward, 5); ++i) {
      if (i == 1) wizard.Click("RadioButton1");
      // Has to come after Button13, which fills in the default folder, and before Button3, which
      // leaves the page. Only rows that go past the destination page get here.
      if (i == 2) wizard.SetText("Edit1", Q(home_->home() / "Tarnwick"));
      wizard.Click(path[i]);
    }
    QSignalSpy ended(&wizard.window(), &setup::TForm1::programEnded);
    // One answer for each attempt to leave: the Cancel button, the first close and the second
    // close. The two No answers must keep the window open, and the Yes must end the program
    // exactly once.
    MessageBoxAnswerer answers({QMessageBox::No, QMessageBox::No, QMessageBox::Yes});
    if (cancel.isEmpty()) {
      QVERIFY(wizard.window().close());
      QCOMPARE(answers.seen().size(), 0);
      QCOMPARE(wizard.started.size(), 0u);  // closing is not Finish
      QCOMPARE(ended.count(), 1);
      return;
    }
    wizard.Click(cancel.toLatin1().constData());
    // close returns false when the window refuses, which is how the No answer shows.
    QVERIFY(!wizard.window().close());
    QCOMPARE(ended.count(), 0);
    QVERIFY(wizard.window().isVisible());
    QVERIFY(wizard.window().close());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(answers.seen().size(), 3);
    for (const auto& box : answers.seen()) {
      QCOMPARE(box.title, QString("Tip"));
      QCOMPARE(box.text, question);
      QCOMPARE(box.icon, QMessageBox::NoIcon);
      QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    }
  }

  // Compares each type name with the type the database gives for .swf, so aliases of that type
  // pass as well. Matching by extension alone means movie.swf need not exist.
  void movieTypesAreTheSwfTypeOfTheMimeDatabase() {
    const QMimeDatabase database;
    const QMimeType swf = database.mimeTypeForFile("movie.swf", QMimeDatabase::MatchExtension);
    QCOMPARE(swf.name(), QString("application/vnd.adobe.flash.movie"));
    for (const std::string_view type : installation::kMovieMimeTypes) {
      QCOMPARE(database.mimeTypeForName(QString::fromLatin1(type.data(), type.size())), swf);
    }
  }

  void pagesShowTheProductIcon() {
    WizardDriver wizard;
    QVERIFY(!wizard.window().windowIcon().isNull());
    const QImage icon = identity::ProductIconImage(48).convertToFormat(QImage::Format_ARGB32);
    // The pages are looked up by name without being shown, so no clicks are needed, not even for
    // Panel5. Searching direct children only makes sure that each page has an icon of its own.
    for (const char* page : {"Panel1_5", "Panel2", "Panel3", "Panel4", "Panel5"}) {
      const auto* picture = wizard.window().findChild<QWidget*>(page)->findChild<QLabel*>(
          "ProductIcon", Qt::FindDirectChildrenOnly);
      QVERIFY2(picture != nullptr, page);
      QCOMPARE(picture->geometry(), QRect(436, 4, 48, 48));
      // Both sides are converted to ARGB32 because images of different formats do not compare
      // equal, even with the same pixels.
      QCOMPARE(picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), icon);
    }
  }

  // The link's extension is checked before anything is written, so the refused .lnk must not exist
  // afterwards. Upper.DESKTOP shows that the comparison ignores case.
  void shortcutsMustBeDesktopEntries() {
    const fs::path link = home_->home() / "Tarnwick.lnk";
    try {
      setup::CreateShortcut("/bin/true", {}, "", link);
      QFAIL("no error");
    } catch (const std::invalid_argument& error) {
      QCOMPARE(QString(error.what()), QString("EXT name only is 'DESKTOP'!"));
    }
    QVERIFY(!fs::exists(link));
    setup::CreateShortcut("/bin/true", {"-x"}, "", home_->home() / "Upper.DESKTOP");
    QVERIFY(fs::exists(home_->home() / "Upper.DESKTOP"));
    // The expected Path=/bin is not passed in as such; it follows from the folder of /bin/true.
    // Program and argument are quoted separately in Exec.
    setup::CreateShortcut("/bin/true", {"-x"}, "", home_->home() / "True.desktop");
    QCOMPARE(DesktopFileValidate(home_->home() / "True.desktop"), std::string());
    QVERIFY(TemporaryHome::ReadFile(home_->home() / "True.desktop")
                .find("Exec=\"/bin/true\" \"-x\"\nPath=/bin\n") != std::string::npos);
  }
};

}  // namespace tarnwick::testing

// Supplies main, which creates the application object and runs the slots. As the Q_OBJECT class is
// defined in a .cpp file, the code moc generates for it has to be included here, after the class.
QTEST_MAIN(tarnwick::testing::SetupWizardTest)
#include "setup_wizard_test.moc"
