// The conversion run in the windows: the run button, the dialog's start and
// close buttons, the gauge, the questions, the settings saved afterwards.
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/conversion/gauge.h"
#include "app/conversion/run_form.h"
#include "app/movie/flash_player.h"
#include "app/shell/kel_button.h"
#include "app/shell/main_form.h"
#include "conversion/settings_file.h"
#include "program_fixture.h"
#include "quiet_platform.h"

using namespace tarnwick::app;

namespace {

// Receives the folders the run asks the desktop to open.
class FolderOpener : public QObject {
  Q_OBJECT
 public:
  // Registered for the object's lifetime: a finished run's folder is recorded instead of opening a
  // file manager, and the destructor removes the handler before the object is gone.
  FolderOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
  ~FolderOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

// Chooses "To Folder " `folder` and `format` in the dialog.
void ChooseFolderAndFormat(TRUN_FORM& dialog, const QString& folder, int format) {
  dialog.RadioButton2->setChecked(true);
  dialog.Edit1->setText(folder);
  dialog.ComboBox1->setCurrentIndex(format);
  // Setting the index from code does not emit activated, which Qt keeps for a choice by the user,
  // so it is sent by hand to let the dialog react.
  emit dialog.ComboBox1->activated(format);
}

// The default content matches no picture format, so a later check of the first bytes shows whether
// the file was overwritten.
void Touch(const QString& file, const QByteArray& bytes = "old") {
  QFile out(file);
  if (out.open(QIODevice::WriteOnly)) out.write(bytes);
}

}  // namespace

// Each case has its own ProgramFixture and passes runButton a callback that works the open dialog.
// The answerer replies to the dialog's messages from a prepared list and records them in seen, so
// the order of the answers must match the order of the questions.
class ConversionRunTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  void runButtonWithoutAMovieSaysSo() {
    ProgramFixture f;
    QString said;
    // The message box is modal and holds up runButton, so the closing code is queued beforehand
    // and runs inside the box's own event loop. Without accept() the test would hang.
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        said = box->text();
        box->accept();
      }
    });
    bool dialogShown = false;
    f.runButton([&](TRUN_FORM&) { dialogShown = true; });
    QCOMPARE(said, QStringLiteral("Please input SWF file."));
    QVERIFY(!dialogShown);
  }

  void runButtonPreparesTheUnseenPlayerAndOpensTheDialogAtItsPlace() {
    ProgramFixture f;
    f.open(f.movies.movie("intro.swf", {.frames = 20, .width = 80, .height = 60}), 80, 60);
    f.program.state().Area.StartFrame = 4;
    // 33 by 21 differs from the movie's 80 by 60, so the checks below show that the size comes
    // from these two boxes.
    f.form.pic_width->setValue(33);
    f.form.pic_height->setValue(21);
    // Moves the visible player away from start frame 4; finding it at 4 later proves that the run
    // button moved it back.
    f.form.PlayerControl->GotoFrame(9);
    bool checked = false;
    f.runButton([&](TRUN_FORM& dialog) {
      QCOMPARE(dialog.pos(), QPoint(392, 315));
      QVERIFY(!f.form.GrabControl->isHidden());
      QCOMPARE(f.form.GrabControl->size(), QSize(33, 21));
      QCOMPARE(f.form.GrabControl->CurrentFrame(), 4);
      QVERIFY(!f.form.GrabControl->IsPlaying());
      QCOMPARE(f.form.PlayerControl->CurrentFrame(), 4);
      QCOMPARE(dialog.GrabBitmap.width(), 33);
      QCOMPARE(dialog.GrabBitmap.height(), 21);
      // A failing QCOMPARE returns from the lambda at once, so this is reached only if the checks
      // above passed; it also shows that the dialog was opened at all.
      checked = true;
      dialog.KelButton2Click();
    });
    QVERIFY(checked);
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(f.dialog.GrabBitmap.width(), 0);  // released when the dialog closed
  }

  void jpegRunCountsNamesProgressAndSettings() {
    ProgramFixture f;
    FolderOpener opener;
    f.open(f.movies.movie("intro.swf", {.frames = 20, .width = 80, .height = 60}), 80, 60);
    f.program.state().Area.EndFrame = 10;
    f.form.IPS->setValue(3);
    const QString out = f.folder(QStringLiteral("out"));
    Touch(out + QStringLiteral("/intro1.jpg"));  // picture 2 of 3 asks first
    // The first answer permits overwriting intro1.jpg, the second agrees to open the folder, which
    // FolderOpener then records.
    f.answerer.answers = {Answer::Ok, Answer::Ok};
    f.runButton([&](TRUN_FORM& dialog) {
      ChooseFolderAndFormat(dialog, out, 2);
      dialog.KelButton1Click();
    });
    QCOMPARE(FilesIn(out), (QStringList{"intro0.jpg", "intro1.jpg", "intro2.jpg"}));
    // FF D8 opens every JPEG file, so the "old" content has been replaced.
    QVERIFY(ReadBytes(out + QStringLiteral("/intro1.jpg")).startsWith("\xFF\xD8"));
    QCOMPARE(f.answerer.seen.size(), std::size_t{2});
    const SeenMessage& question = f.answerer.seen[0];
    QCOMPARE(question.kind, MessageKind::OverwriteQuery);
    QCOMPARE(question.text, QStringLiteral("intro1.jpg\ralready exist,overwrite currently file?"));
    // The gauge of three pictures stands at the second: 2 / (3 + 1).
    QCOMPARE(question.gaugeMaximum, 3);
    QCOMPARE(question.gaugeValue, 2);
    QCOMPARE(question.gaugeText, QStringLiteral("50 %"));
    QVERIFY(question.runInProgress);
    // The question did not reset the gauge: the run finished at 100 %.
    const SeenMessage& finish = f.answerer.seen[1];
    QCOMPARE(finish.kind, MessageKind::Confirm);
    QCOMPARE(finish.text, QStringLiteral("                 Generation process finish!\r"
                                         "         Do you want to open destination folder?"));
    QCOMPARE(finish.gaugeValue, 3);
    QCOMPARE(finish.gaugeText, QStringLiteral("100 %"));
    // The opened address ends in a slash although the folder was typed without one.
    QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(out + u'/')});
    QVERIFY(!f.dialog.isVisible());
    QVERIFY(!f.dialog.RunInProgress);
    // Read back from the file, not from the dialog, to prove that the choices were really saved;
    // format index 2 is stored as Jpeg.
    const auto saved = tarnwick::conversion::ReadDialogSettings(f.settingsFile().toStdString());
    QCOMPARE(QString::fromStdString(saved.output_dir), out);
    QCOMPARE(saved.destination, tarnwick::conversion::Destination::Folder);
    QCOMPARE(saved.format, tarnwick::conversion::OutputFormat::Jpeg);
  }

  void animatedGifOverAnExistingFileAsksOnceAfterOk() {
    ProgramFixture f;
    f.open(f.movies.movie("intro.swf", {.frames = 8, .width = 40, .height = 30}), 40, 30);
    const QString out = f.folder(QStringLiteral("out"));
    Touch(out + QStringLiteral("/intro.gif"));
    // OK overwrites the file; Cancel declines the offer to open the folder, as no FolderOpener is
    // set up here.
    f.answerer.answers = {Answer::Ok, Answer::Cancel};
    f.runButton([&](TRUN_FORM& dialog) {
      ChooseFolderAndFormat(dialog, out, 0);
      dialog.KelButton1Click();
    });
    // The seven pictures share one file, so there is one question and not one per picture.
    QCOMPARE(f.answerer.count(MessageKind::OverwriteQuery), 1);
    QCOMPARE(f.answerer.count(MessageKind::Confirm), 1);
    QVERIFY(ReadBytes(out + QStringLiteral("/intro.gif")).startsWith("GIF8"));
    QCOMPARE(f.dialog.lastReport().pictures_made, 7);
  }

  void closeButtonDuringARunStopsItThenTheSettingsAreSaved_data() {
    // Qt Test runs the function of the same name without _data once per row, so both ways of
    // closing must give the same result.
    QTest::addColumn<bool>("escape");
    QTest::newRow("close button") << false;
    QTest::newRow("Escape") << true;
  }
  void closeButtonDuringARunStopsItThenTheSettingsAreSaved() {
    QFETCH(bool, escape);
    ProgramFixture f;
    f.open(f.movies.movie("intro.swf", {.frames = 30, .width = 40, .height = 30}), 40, 30);
    const QString out = f.folder(QStringLiteral("out"));
    // Numbering starts at 0, so 03 is the fourth picture; this is the point at which the run
    // pauses with a question.
    Touch(out + QStringLiteral("/intro03.png"));
    // The close button is pressed while picture 4 asks; its answer OK still
    // writes it, then the run stops.
    f.answerer.answers = {Answer::Ok, Answer::Cancel};
    f.answerer.whileShown = [&](const SeenMessage& message) {
      // The finishing question comes through here too and must not trigger a second close.
      if (message.kind != MessageKind::OverwriteQuery) return;
      if (escape) {
        // QDialog calls reject() when Escape is pressed, so this stands for the key.
        f.dialog.reject();
      } else {
        QTest::mouseClick(f.dialog.KelButton2, Qt::LeftButton);
      }
    };
    bool locked = false;
    f.runButton([&](TRUN_FORM& dialog) {
      ChooseFolderAndFormat(dialog, out, 7);
      // Queued before the run starts, so it fires when the run first handles events and sees the
      // format box while it is locked.
      QTimer::singleShot(0, [&] { locked = !dialog.ComboBox1->isEnabled(); });
      dialog.KelButton1Click();
    });
    // The picture in progress is finished, and nothing after it is written.
    QCOMPARE(FilesIn(out), (QStringList{"intro00.png", "intro01.png", "intro02.png", "intro03.png"}));
    QCOMPARE(f.dialog.lastReport().outcome, tarnwick::conversion::RunOutcome::Stopped);
    QCOMPARE(f.answerer.count(MessageKind::Confirm), 1);  // the folder is still offered
    QVERIFY(locked);
    QVERIFY(f.dialog.ComboBox1->isEnabled());
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(tarnwick::conversion::ReadDialogSettings(f.settingsFile().toStdString()).format,
             tarnwick::conversion::OutputFormat::Png);
  }

  void startButtonIsIgnoredWhileARunIsInProgress() {
    ProgramFixture f;
    f.open(f.movies.movie("intro.swf", {.frames = 4, .width = 40, .height = 30}), 40, 30);
    const QString out = f.folder(QStringLiteral("out"));
    Touch(out + QStringLiteral("/intro1.bmp"));
    f.answerer.answers = {Answer::Ok, Answer::Cancel};
    f.answerer.whileShown = [&](const SeenMessage& message) {
      // Presses start again in the middle of the run, while it waits for the answer about
      // intro1.bmp.
      if (message.kind == MessageKind::OverwriteQuery) f.dialog.KelButton1Click();
    };
    f.runButton([&](TRUN_FORM& dialog) {
      ChooseFolderAndFormat(dialog, out, 3);
      dialog.KelButton1Click();
    });
    QCOMPARE(FilesIn(out), (QStringList{"intro0.bmp", "intro1.bmp", "intro2.bmp"}));
    // One overwrite question and one finishing question: a second run would have added messages of
    // its own.
    QCOMPARE(f.answerer.seen.size(), std::size_t{2});
  }

  void runChecksAndTheBestLimit() {
    ProgramFixture f;
    f.open(f.movies.movie("intro.swf", {.frames = 200, .width = 40, .height = 30}), 40, 30);
    // No folder typed: the notice, then the settings are saved and the dialog closes.
    f.runButton([&](TRUN_FORM& dialog) {
      ChooseFolderAndFormat(dialog, QString(), 7);
      dialog.KelButton1Click();
    });
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    QCOMPARE(f.answerer.seen[0].text, QStringLiteral("          Please select output folder!"));
    QVERIFY(!f.dialog.isVisible());
    QVERIFY(QFile::exists(f.settingsFile()));

    // "Best" above the pixel limit: refused before the run, the dialog stays open.
    QFile::remove(f.settingsFile());
    // Drops the folder notice, so the count below covers the second part only.
    f.answerer.seen.clear();
    // 199 pictures of 1000 by 1000 come to 199 million pixels.
    f.form.pic_width->setValue(1000);  // 199 pictures of 1000 x 1000
    f.form.pic_height->setValue(1000);
    bool stayedOpen = false;
    f.runButton([&](TRUN_FORM& dialog) {
      ChooseFolderAndFormat(dialog, f.folder(QStringLiteral("out")), 7);
      dialog.RadioButton3->setChecked(true);
      dialog.KelButton1Click();
      // Noted inside the callback, because KelButton2Click closes the dialog before runButton
      // returns.
      stayedOpen = dialog.isVisible();
      dialog.RadioButton5->setChecked(true);
      dialog.KelButton2Click();
    });
    QVERIFY(stayedOpen);
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    QVERIFY(f.answerer.seen[0].text.startsWith(QStringLiteral("Output file size exceed the maximum limitation,\r")));
    QVERIFY(!QFile::exists(f.settingsFile()));
    QVERIFY(FilesIn(f.folder(QStringLiteral("out"))).isEmpty());
  }

  void emptyDelayIsRewrittenAfterTheRun() {
    ProgramFixture f;
    f.open(f.movies.movie("intro.swf", {.frames = 3, .width = 40, .height = 30}), 40, 30);
    const QString out = f.folder(QStringLiteral("out"));
    // Only the finishing question appears, since the output folder has no intro.gif yet.
    f.answerer.answers = {Answer::Cancel};
    f.runButton([&](TRUN_FORM& dialog) {
      ChooseFolderAndFormat(dialog, out, 0);
      dialog.ani_delay->clear();
      dialog.KelButton1Click();
    });
    // The cleared field does not stop the run: the GIF is written and the field then shows 0.1.
    QCOMPARE(f.dialog.ani_delay->text(), QStringLiteral("0.1"));
    QCOMPARE(FilesIn(out), QStringList{"intro.gif"});
  }
};

// Supplies main() with a QApplication, which the windows need. The .moc include after it is
// required because the Q_OBJECT classes are defined in a .cpp file.
QTEST_MAIN(ConversionRunTest)
#include "conversion_run_test.moc"
