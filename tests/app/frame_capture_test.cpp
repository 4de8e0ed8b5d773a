// The capture button: the frame the visible player shows, at the output size
// with the chosen interpolation, saved through the save-picture dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "app/capture/frame_capture.h"
#include "app/capture/save_picture_dialog.h"
#include "app/movie/flash_player.h"
#include "app/shell/main_form.h"
#include "imaging/resample.h"
#include "program_fixture.h"
#include "quiet_platform.h"

using namespace tarnwick::app;
using tarnwick::Picture;

namespace {

// Saves under `name` in the save dialog once it is up, or cancels it.
void SaveAs(FrameCapture& capture, const QString& name, const QString& filter = {}) {
  // Must be called before CAP_BUTTONClick, since the dialog is up only while that call runs and
  // this timer has to fire inside it. If the dialog is not visible yet, the function arms itself
  // again, trying every 10 ms.
  QTimer::singleShot(10, [&capture, name, filter] {
    SavePictureDialog& dialog = *capture.SaveDialog1;
    if (!dialog.isVisible()) return SaveAs(capture, name, filter);
    // An empty name stands for the user cancelling.
    if (name.isEmpty()) return dialog.reject();
    if (!filter.isEmpty()) {
      // The filter is given by its beginning only, so the tests need not repeat the file patterns
      // that follow the format's name.
      for (const QString& f : SavePictureDialog::Filters())
        if (f.startsWith(filter)) {
          dialog.selectNameFilter(f);
          // QFileDialog emits filterSelected when a user picks a filter, not when selectNameFilter
          // is called, so the signal is sent by hand for whatever listens to it.
          emit dialog.filterSelected(f);
        }
    }
    // Typed into the name field, as a user does.
    dialog.setDirectory(QFileInfo(name).path());
    // This is the object name of the line edit in Qt's own file dialog. Only the file name goes
    // in, as the folder was set just before.
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(name).fileName());
    dialog.accept();
  });
}

}  // namespace

class FrameCaptureTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  void capturesTheShownFrameAtTheOutputSizeWithoutTheEffect_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("sameAsPlayer");  // identical to the player's own rendering at that size
    // The number is the index in ComboBox1: 0 smooth, 1 sharpen, 2 sawtooth. Sharpen and sawtooth
    // leave a picture alone when its size does not change, whereas smooth alters it even then.
    QTest::newRow("own size, sharpen") << 1 << QSize(80, 60) << true;
    QTest::newRow("own size, sawtooth") << 2 << QSize(80, 60) << true;
    QTest::newRow("own size, smooth softens") << 0 << QSize(80, 60) << false;
    // Still identical at half size, because the movie is rendered straight at 40 x 30 and not
    // scaled down from 80 x 60.
    QTest::newRow("half size, sawtooth") << 2 << QSize(40, 30) << true;
  }
  void capturesTheShownFrameAtTheOutputSizeWithoutTheEffect() {
    QFETCH(int, filter);
    QFETCH(QSize, size);
    QFETCH(bool, sameAsPlayer);
    ProgramFixture f;
    f.open(f.movies.movie(QStringLiteral("m.swf"), {.frames = 20, .width = 80, .height = 60}), 80, 60);
    f.form.pic_width->setValue(size.width());
    f.form.pic_height->setValue(size.height());
    f.form.ComboBox1->setCurrentIndex(filter);
    // An effect is chosen on purpose. The reference picture below has none, so the comparison
    // fails if the capture applies it.
    f.form.Label11->setText(QStringLiteral("Invert"));
    f.form.PlayerControl->GotoFrame(13);
    f.form.PlayerControl->StopPlay();
    // Parked on another frame, so that finding it on 13 afterwards shows that the capture moved it
    // there.
    f.form.GrabControl->GotoFrame(2);

    SaveAs(f.program.capture(), QString());  // cancelled: nothing written
    f.program.capture().CAP_BUTTONClick();
    // The captured picture stays available after a cancelled dialog, which lets the test inspect
    // it without reading a file.
    const Picture& captured = f.program.capture().FramePicture();
    QCOMPARE(captured.width(), size.width());
    QCOMPARE(captured.height(), size.height());
    QCOMPARE(f.form.PlayerControl->CurrentFrame(), 13);  // the visible player is not touched
    QCOMPARE(f.form.GrabControl->CurrentFrame(), 13);
    QVERIFY(f.form.GrabControl->isHidden());
    // The hidden grab player takes on the output size, and the visible one keeps its frame.
    QCOMPARE(f.form.GrabControl->size(), size);

    // The player's rendering of frame 13 at the output size.
    FlashPlayer reference;
    reference.setClockRunning(false);
    reference.SetMovie(f.form.path->text());
    reference.GotoFrame(13);
    const Picture rendered = reference.driver().GrabFrame(size.width(), size.height());
    QCOMPARE(captured == rendered, sameAsPlayer);
    // The filter runs on a picture that already has the output size. The cast from combo index to
    // ResampleFilter ties the order of the enum to the order of the combo entries.
    QVERIFY(captured ==
            tarnwick::imaging::Resample(rendered, size.width(), size.height(),
                                        static_cast<tarnwick::imaging::ResampleFilter>(filter)));
    QVERIFY(FilesIn(f.dir.path()).isEmpty());
  }

  void savedInSeveralFormatsWithTheOverwriteQuestionAnsweredBothWays() {
    ProgramFixture f;
    f.open(f.movies.movie(QStringLiteral("m.swf"), {.frames = 5, .width = 80, .height = 60}), 80, 60);
    FrameCapture& capture = f.program.capture();
    const QString out = f.folder(QStringLiteral("pictures"));
    const struct {
      const char* name;
      const char* filter;
      const char* written;
      // Signatures with zero bytes need an explicit length. Built from the bare literal, the JP2
      // one would end at its first byte and be empty, and startsWith accepts an empty prefix for
      // any content.
      QByteArray magic;
    } saves[] = {
        {"first", "TIFF Bitmap", "first.tif", QByteArray("II*\0", 4)},
        {"second.png", "TIFF Bitmap", "second.png", QByteArray("\x89PNG")},
        {"third", "JPEG Bitmap", "third.jpg", QByteArray("\xFF\xD8")},
        {"fourth", "Windows Bitmap", "fourth.bmp", QByteArray("BM")},
        {"fifth", "CompuServe Bitmap", "fifth.gif", QByteArray("GIF8")},
        {"sixth", "JPEG2000 (JP2)", "sixth.jp2", QByteArray("\0\0\0\x0CjP", 6)},
    };
    // A name without extension gets the one of the chosen filter, as "first" becomes first.tif. An
    // extension typed by the user wins over the filter: second.png is written as PNG although TIFF
    // is selected.
    for (const auto& save : saves) {
      SaveAs(capture, out + u'/' + QLatin1String(save.name), QLatin1String(save.filter));
      capture.CAP_BUTTONClick();
      QVERIFY2(ReadBytes(out + u'/' + QLatin1String(save.written)).startsWith(save.magic),
               qPrintable(FilesIn(out).join(u' ')));
    }
    // All six names were new, so no question may have been asked.
    QCOMPARE(f.answerer.seen.size(), std::size_t{0});

    // An existing file: Cancel keeps it, OK and the question's close button replace it.
    const QString first = out + QStringLiteral("/first.tif");
    const QByteArray before = ReadBytes(first);
    // Another frame is shown now, so an overwrite despite Cancel would change the bytes.
    f.form.PlayerControl->GotoFrame(4);
    f.answerer.answers = {Answer::Cancel};
    SaveAs(capture, first, QStringLiteral("TIFF Bitmap"));
    capture.CAP_BUTTONClick();
    QCOMPARE(ReadBytes(first), before);
    QCOMPARE(f.answerer.seen.back().kind, MessageKind::Confirm);
    QCOMPARE(f.answerer.seen.back().text, QStringLiteral("first.tif\ralready exist,overwrite currently file?"));
    for (Answer answer : {Answer::Ok, Answer::Close}) {
      // QFile::copy refuses to replace an existing file, hence the removal. With a BMP under the
      // TIFF name, the TIFF signature can only come from a fresh save.
      QFile::remove(first);
      QFile::copy(out + QStringLiteral("/fourth.bmp"), first);
      f.answerer.answers = {answer};
      SaveAs(capture, first, QStringLiteral("TIFF Bitmap"));
      capture.CAP_BUTTONClick();
      QVERIFY(ReadBytes(first).startsWith(QByteArray("II*\0", 4)));
    }
    // One question for Cancel and one each for OK and Close.
    QCOMPARE(f.answerer.count(MessageKind::Confirm), 3);
  }

  void aLongNameIsShownCutWithTheWholeNameAsHint() {
    ProgramFixture f;
    f.open(f.movies.movie(QStringLiteral("m.swf"), {.frames = 2, .width = 80, .height = 60}), 80, 60);
    // The name has 54 characters, so the question shows the first 40, up to "forty_charact",
    // followed by three dots. A short one such as first.tif appears whole.
    const QString name = QStringLiteral("a_name_that_is_longer_than_forty_characters_in_all.png");
    const QString file = f.folder(QStringLiteral("p")) + u'/' + name;
    {
      // The inner block closes the file before the capture starts, so "old" is on disk when the
      // dialog looks for an existing file.
      QFile touch(file);
      QVERIFY(touch.open(QIODevice::WriteOnly));
      touch.write("old");
    }
    f.answerer.answers = {Answer::Cancel};
    SaveAs(f.program.capture(), file);
    f.program.capture().CAP_BUTTONClick();
    QCOMPARE(f.answerer.seen.size(), std::size_t{1});
    QCOMPARE(f.answerer.seen[0].text, name.left(40) + QStringLiteral("...\ralready exist,overwrite currently file?"));
    QCOMPARE(f.answerer.seen[0].hint, name);
    QCOMPARE(ReadBytes(file), QByteArray("old"));
  }
};

QTEST_MAIN(FrameCaptureTest)
#include "frame_capture_test.moc"
