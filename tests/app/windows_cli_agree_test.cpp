// The windows and the command line agree: the same choices made in the main
// window and the conversion dialog, and given to `tarnwick-cli convert`,
// write the same files, byte for byte.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <sstream>

#include "app/conversion/run_form.h"
#include "app/shell/main_form.h"
#include "cli/convert_command.h"
#include "program_fixture.h"
#include "quiet_platform.h"

using namespace tarnwick::app;

namespace {

// Format options set in the dialog by name, with their command-line twins.
void SetDialogOptions(TRUN_FORM& dialog, const QString& options) {
  // Each name is tested by itself, so a name that matches no line changes nothing in the dialog. A
  // new option needs its line here and its arguments in the row's "cli" list, or the two sides
  // make different choices.
  if (options == QLatin1String("bw-dither")) dialog.bmp_bw1->setChecked(true);
  if (options == QLatin1String("tif-lzw-256")) {
    // Index 1 of this list stands against "--tiff-compression lzw" in the row that uses it, and
    // TIF_256 against "--colors 256".
    dialog.TIF_COMBOBOX1->setCurrentIndex(1);
    dialog.TIF_256->setChecked(true);
  }
  if (options == QLatin1String("ico-64-16m")) {
    dialog.ico_size_64->setChecked(true);
    dialog.ico_32->setChecked(true);
  }
  if (options == QLatin1String("delay-once")) {
    // The delay goes in as text, just as the row passes "0.25" to --delay. Clearing the check box
    // is the twin of --no-loop.
    dialog.ani_delay->setText(QStringLiteral("0.25"));
    dialog.Cycle_check->setChecked(false);
  }
  // Set straight on the dialog's member, not through a control; the twin is --optimize.
  if (options == QLatin1String("optimize")) dialog.OptimizeGif = true;  // as "Setup.ini" asks
}

}  // namespace

// Each row describes one set of choices twice: as values put into the window's controls and as
// arguments for the command line. The test converts the same movie both ways into two folders and
// compares them.
class WindowsCliAgreeTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  // The columns before "cli" drive the windows and "cli" alone drives the command, so a change to
  // one side of a row needs the same change on the other. The values must follow the column order,
  // and QFETCH below finds them by the names given here.
  void sameChoicesSameFiles_data() {
    QTest::addColumn<int>("frames");       // of the fixture movie, 80 x 60
    QTest::addColumn<int>("step");         // 0: "Manually"
    QTest::addColumn<int>("count");        // pictures of a timed capture
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("filter");       // Smooth, Sharpen, Sawtooth
    QTest::addColumn<QString>("effect");
    QTest::addColumn<int>("format");       // index of the dialog's list
    QTest::addColumn<int>("quality");      // GIF: General, Good, Best
    QTest::addColumn<int>("jpegQuality");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QStringList>("cli");

    // The same as the fixture movie's 80 x 60, so the rows that use it pass no --size.
    const QSize own(80, 60);
    QTest::newRow("gif general") << 12 << 2 << 0 << own << 1 << "None" << 0 << 0 << 80 << ""
                                 << QStringList{"--format", "gif", "--quality", "general", "--step", "2"};
    // Quality 1 is Good and no --quality is passed, so this row also holds the command's default
    // to that choice.
    QTest::newRow("gif good, delay, no loop")
        << 12 << 2 << 0 << own << 1 << "None" << 0 << 1 << 80 << "delay-once"
        << QStringList{"--format", "gif", "--step", "2", "--delay", "0.25", "--no-loop"};
    QTest::newRow("gif best") << 12 << 3 << 0 << own << 1 << "None" << 0 << 2 << 80 << ""
                              << QStringList{"--format", "gif", "--quality", "best", "--step", "3"};
    QTest::newRow("gif good, optimized") << 12 << 2 << 0 << own << 1 << "None" << 0 << 1 << 80 << "optimize"
                                         << QStringList{"--format", "gif", "--step", "2", "--optimize"};
    QTest::newRow("jpeg") << 12 << 3 << 0 << own << 1 << "None" << 2 << 1 << 70 << ""
                          << QStringList{"--format", "jpg", "--jpeg-quality", "70", "--step", "3"};
    // The effect is spelt as the window's label has it, "GrayScale", but in lower case for the
    // command. Filter 0 pairs with "smooth", 1 is left to the default and 2 pairs with "sawtooth".
    QTest::newRow("png, effect and size")
        << 12 << 4 << 0 << QSize(40, 30) << 0 << "GrayScale" << 7 << 1 << 80 << ""
        << QStringList{"--format", "png", "--size", "40x30", "--filter", "smooth", "--effect", "grayscale",
                       "--step", "4"};
    QTest::newRow("bmp dithered, sawtooth") << 12 << 5 << 0 << QSize(50, 40) << 2 << "Invert" << 3 << 1 << 80
                                            << "bw-dither"
                                            << QStringList{"--format", "bmp", "--colors", "bw-dither", "--size",
                                                           "50x40", "--filter", "sawtooth", "--effect", "invert",
                                                           "--step", "5"};
    QTest::newRow("tiff lzw 256") << 12 << 6 << 0 << own << 1 << "None" << 5 << 1 << 80 << "tif-lzw-256"
                                  << QStringList{"--format", "tif", "--tiff-compression", "lzw", "--colors", "256",
                                                 "--step", "6"};
    QTest::newRow("ico 64 true colour") << 12 << 6 << 0 << own << 1 << "None" << 8 << 1 << 80 << "ico-64-16m"
                                        << QStringList{"--format", "ico", "--ico-size", "64", "--colors", "24",
                                                       "--step", "6"};
    // Step is 1, not 0, so the test does not choose RadioButton3 itself here; it only sets the
    // count of 3.
    QTest::newRow("timed capture of a one-frame movie")
        << 1 << 1 << 3 << own << 1 << "None" << 0 << 1 << 80 << "" << QStringList{"--format", "gif", "--count", "3"};
    // Step 0 makes the test choose RadioButton3 although the movie has 30 frames; the command gets
    // the same choice from --count 4 alone.
    QTest::newRow("manual count of a playing movie")
        << 30 << 0 << 4 << own << 1 << "None" << 7 << 1 << 80 << "" << QStringList{"--format", "png", "--count", "4"};
  }

  void sameChoicesSameFiles() {
    QFETCH(int, frames);
    QFETCH(int, step);
    QFETCH(int, count);
    QFETCH(QSize, size);
    QFETCH(int, filter);
    QFETCH(QString, effect);
    QFETCH(int, format);
    QFETCH(int, quality);
    QFETCH(int, jpegQuality);
    QFETCH(QString, options);
    QFETCH(QStringList, cli);

    ProgramFixture f;
    // Both sides read this one file, so a difference in the results can come only from the choices
    // or the conversion.
    const QString movie = f.movies.movie(QStringLiteral("movie.swf"), {.frames = frames, .width = 80, .height = 60});
    f.open(movie, 80, 60);
    f.form.pic_width->setValue(size.width());
    f.form.pic_height->setValue(size.height());
    f.form.ComboBox1->setCurrentIndex(filter);
    f.form.Label11->setText(effect);
    // Step 0 is the mark for manual capture, not a step to enter: the spin box is then left alone
    // and the radio button is chosen instead.
    if (step > 0) {
      f.form.IPS->setValue(step);
    } else {
      f.form.RadioButton3->setChecked(true);
    }
    // A count of 0 means that the row has none, and IPS1 keeps the value it had.
    if (count > 0) f.form.IPS1->setValue(count);

    const QString windows = f.folder(QStringLiteral("windows"));
    f.answerer.answers = {Answer::Cancel};  // the closing offer to open the folder
    f.runButton([&](TRUN_FORM& dialog) {
      dialog.RadioButton2->setChecked(true);
      dialog.Edit1->setText(windows);
      dialog.ComboBox1->setCurrentIndex(format);
      (quality == 0 ? dialog.RadioButton4 : quality == 1 ? dialog.RadioButton5 : dialog.RadioButton3)->setChecked(true);
      dialog.jpeg_quality->setValue(jpegQuality);
      SetDialogOptions(dialog, options);
      // Comes last, because the click starts the conversion with whatever the controls hold at
      // that moment.
      dialog.KelButton1Click();
    });

    const QString command = f.folder(QStringLiteral("command"));
    // The movie and the folder come first, then the row's own arguments. With "--overwrite all"
    // the run does not depend on an answer, which the empty input stream could not give.
    std::vector<std::string> args = {movie.toStdString(), "--to-folder", command.toStdString(), "--overwrite", "all"};
    for (const QString& arg : cli) args.push_back(arg.toStdString());
    std::istringstream in;
    std::ostringstream out, err;
    QCOMPARE(tarnwick::cli::runConvert(args, {in, out, err, false, false}), 0);

    const QStringList files = FilesIn(windows);
    // Two empty folders would compare equal, so the windows' folder must hold something before the
    // lists of names are compared.
    QVERIFY(!files.isEmpty());
    QCOMPARE(files, FilesIn(command));
    for (const QString& file : files) {
      const QByteArray a = ReadBytes(windows + u'/' + file);
      // Checked before the comparison for the same reason: two empty files would agree without
      // showing anything about the pictures.
      QVERIFY2(!a.isEmpty(), qPrintable(file));
      QVERIFY2(a == ReadBytes(command + u'/' + file), qPrintable(file + QStringLiteral(" differs")));
    }
  }
};

QTEST_MAIN(WindowsCliAgreeTest)
#include "windows_cli_agree_test.moc"
