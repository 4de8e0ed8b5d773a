/*
 * Checks that what the user sets in the main window arrives unchanged in the conversion options,
 * and that the command line's defaults equal the window's. The first test writes controls, reads
 * them with ReadOutputChoice and copies the result with applyTo. The second fills one
 * ConversionOptions from the form and another through ParseConvertArgs and then
 * ResolveConvertArgs, and compares them field by field. No movie file is loaded: the tests write
 * the state and the fields themselves.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <string>
#include <vector>

#include "app/settings/output_choice.h"
#include "app/settings/output_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/main_form.h"
#include "cli/convert_args.h"
#include "quiet_platform.h"

using namespace tarnwick;
using namespace tarnwick::app;

class OutputChoiceTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  void followsTheControls() {
    AppState state;
    TForm1 form(state);
    // The lock has to be off first: while it is on, writing one size field rewrites the other, and
    // 321 and 123 could not both stand.
    form.CheckBox5->setChecked(false);
    form.pic_width->setValue(321);
    form.pic_height->setValue(123);
    form.IPS->setValue(4);
    form.IPS1->setValue(12);
    const struct {
      int index;
      imaging::ResampleFilter filter;
    } filters[] = {{0, imaging::ResampleFilter::Smooth},
                   {1, imaging::ResampleFilter::Sharpen},
                   {2, imaging::ResampleFilter::Sawtooth}};
    // The last pass leaves index 2 selected, which is why Sawtooth is expected in the options
    // further down.
    for (const auto& f : filters) {
      form.ComboBox1->setCurrentIndex(f.index);
      QCOMPARE(ReadOutputChoice(form).filter, f.filter);
    }
    form.Label11->setText(QStringLiteral("Black/White"));
    OutputChoice choice = ReadOutputChoice(form);
    QCOMPARE(choice.width, 321);
    QCOMPARE(choice.height, 123);
    QVERIFY(!choice.manual);
    QCOMPARE(choice.frames_per_capture, 4.0);
    QCOMPARE(choice.manual_count, 12);
    QCOMPARE(choice.effect, std::string("Black/White"));

    // Only the mode changes here. The numbers of both modes are read whichever is selected, so 4
    // and 12 are expected before and after.
    form.RadioButton3->setChecked(true);
    choice = ReadOutputChoice(form);
    QVERIFY(choice.manual);
    conversion::ConversionOptions options;
    choice.applyTo(options);
    QCOMPARE(options.output_width, 321);
    QCOMPARE(options.output_height, 123);
    QCOMPARE(options.filter, imaging::ResampleFilter::Sawtooth);
    QVERIFY(options.manual);
    QCOMPARE(options.frames_per_capture, 4.0);
    QCOMPARE(options.manual_count, 12);
    QCOMPARE(options.effect, std::string("Black/White"));
  }

  // The command line without options converts as the window does right after
  // the movie is opened.
  void commandLineDefaultsMatchAFreshlyOpenedMovie_data() {
    QTest::addColumn<int>("frames");
    QTest::newRow("several frames") << 40;
    QTest::newRow("one frame") << 1;
  }
  void commandLineDefaultsMatchAFreshlyOpenedMovie() {
    QFETCH(int, frames);
    AppState state;
    TForm1 form(state);
    // What opening a 550 x 400 movie sets.
    state.MovieWidth = 550;
    state.MovieHeight = 400;
    state.MovieAspect = 550.0 / 400;
    // The aspect is already in the state because the lock is on: a width of 550 makes the height
    // 550 / 1.375 = 400.
    form.pic_width->setValue(550);
    form.pic_height->setValue(400);
    form.Settings->CheckBox5Click();
    if (frames > 1) {
      form.RadioButton1->setChecked(true);
      form.IPS->setValue(1);
    } else {
      form.RadioButton3->setChecked(true);
      form.IPS1->setValue(30);
    }
    conversion::ConversionOptions window;
    ReadOutputChoice(form).applyTo(window);

    cli::ConvertArgs args;
    const std::vector<std::string> words = {"movie.swf"};
    QCOMPARE(cli::ParseConvertArgs(words, args), std::string());
    // The frame count and movie size are passed in because the words name only a file. With 40
    // frames the result must match one frame per capture, with 1 frame the manual mode with a
    // count of 30.
    QCOMPARE(cli::ResolveConvertArgs(args, frames, 550, 400), std::string());
    const conversion::ConversionOptions& cli = args.options;
    QCOMPARE(window.output_width, cli.output_width);
    QCOMPARE(window.output_height, cli.output_height);
    QCOMPARE(window.filter, cli.filter);
    QCOMPARE(window.manual, cli.manual);
    QCOMPARE(window.frames_per_capture, cli.frames_per_capture);
    QCOMPARE(window.manual_count, cli.manual_count);
    QCOMPARE(window.effect, cli.effect);
  }
};

QTEST_MAIN(OutputChoiceTest)
#include "output_choice_test.moc"
