// The capture's save-picture dialog: its filters, the name rules, the preview
// and the format options acting on the save parameters.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/capture/save_picture_dialog.h"
#include "quiet_platform.h"

using namespace tarnwick::app;
using tarnwick::Picture;
using tarnwick::imaging::SaveParams;
using tarnwick::imaging::StillFormat;
using tarnwick::imaging::TiffCompression;

// Lets a StillFormat travel through QVariant as a column of a test table. The macro has to stand
// outside any namespace and before the first such use.
Q_DECLARE_METATYPE(StillFormat)

namespace {

// Builds a 24-bit picture of 4 x 4 pixel squares in two colours. At x = 0, y = 0 the sum of the
// square numbers is 0 and the bytes are 0, 0, 255; at x = 4 it is 1 and they are 255, 0, 0.
Picture Checker(int width, int height) {
  Picture picture(width, height, 24);
  for (int y = 0; y < height; ++y) {
    auto row = picture.row(y);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t v = ((x / 4 + y / 4) % 2) ? 255 : 0;
      row[3 * x] = v;
      row[3 * x + 1] = 0;
      row[3 * x + 2] = static_cast<std::uint8_t>(255 - v);
    }
  }
  return picture;
}

// Finds a filter by its label without the pattern, so "JPEG Bitmap (JPG)" gives 0. The first match
// wins, and the added " (" keeps a name from matching in the middle of a word. An unknown name
// gives -1, which must not be used as an index into Filters().
int FilterIndex(const QString& name) {
  const QStringList& filters = SavePictureDialog::Filters();
  for (int i = 0; i < filters.size(); ++i)
    if (filters[i].startsWith(name + QStringLiteral(" ("))) return i;
  return -1;
}

}  // namespace

// The name rules are tested through the static ResolveName(), with no dialog or disk involved. The
// other tests build a dialog and drive it directly, without exec().
class SavePictureDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SilencePlatformWarnings(); }

  // ResolveName() takes a position in this list, so the order matters beyond looks. Two entries
  // share *.bmp, which makes the pattern alone too little to tell the format.
  void filtersInOrderWithTiffChosenFirst() {
    QCOMPARE(SavePictureDialog::Filters(),
             (QStringList{"JPEG Bitmap (JPG) (*.jpg)", "CompuServe Bitmap (GIF) (*.gif)", "TIFF Bitmap (TIF) (*.tif)",
                          "PaintBrush (PCX) (*.pcx)", "Portable Network Graphics (PNG) (*.png)",
                          "Windows Bitmap (BMP) (*.bmp)", "OS/2 Bitmap (BMP) (*.bmp)", "Targa Bitmap (TGA) (*.tga)",
                          "Portable PixMap (PXM) (*.pxm)", "Portable PixMap (PPM) (*.ppm)",
                          "Portable GreyMap (PGM) (*.pgm)", "Portable Bitmap (PBM) (*.pbm)",
                          "JPEG2000 (JP2) (*.jp2)", "JPEG2000 Code Stream (J2K) (*.j2k)",
                          "Multipage PCX (DCX) (*.dcx)"}));
    SavePictureDialog dialog;
    QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("TIFF Bitmap (TIF) (*.tif)"));
    // The suffix has to agree with the filter selected at the start.
    QCOMPARE(dialog.defaultSuffix(), QStringLiteral("tif"));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
  }

  void namesAndTheirFormats_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("file");  // empty: refused
    QTest::addColumn<StillFormat>("format");
    QTest::newRow("no extension takes the filter's") << "/d/pic" << "TIFF Bitmap (TIF)" << "/d/pic.tif" << StillFormat::Tiff;
    // A dot with nothing after it counts as no extension: it is not doubled, and the result is
    // pic.png.
    QTest::newRow("trailing dot") << "/d/pic." << "Portable Network Graphics (PNG)" << "/d/pic.png" << StillFormat::Png;
    QTest::newRow("extension names the format") << "/d/pic.jpg" << "TIFF Bitmap (TIF)" << "/d/pic.jpg" << StillFormat::Jpeg;
    // The extension is matched without regard to case and wins over the filter, while the file
    // name keeps its capitals.
    QTest::newRow("in any case") << "/d/PIC.PNG" << "JPEG Bitmap (JPG)" << "/d/PIC.PNG" << StillFormat::Png;
    // For .bmp the filter decides between two formats. With the OS/2 filter it stays Os2Bmp; with
    // another filter, as in the next row, it is the Windows BMP.
    QTest::newRow("OS/2 filter keeps its bmp") << "/d/pic.bmp" << "OS/2 Bitmap (BMP)" << "/d/pic.bmp" << StillFormat::Os2Bmp;
    QTest::newRow("bmp under another filter") << "/d/pic.bmp" << "JPEG Bitmap (JPG)" << "/d/pic.bmp" << StillFormat::Bmp;
    QTest::newRow("OS/2 filter, no extension") << "/d/pic" << "OS/2 Bitmap (BMP)" << "/d/pic.bmp" << StillFormat::Os2Bmp;
    // What follows the last dot counts, so the ".b" in the middle is part of the name.
    QTest::newRow("multipage pcx") << "/d/a.b.dcx" << "TIFF Bitmap (TIF)" << "/d/a.b.dcx" << StillFormat::Dcx;
    // In the two refused rows the format just fills the column: the test returns before comparing
    // it.
    QTest::newRow("unknown extension") << "/d/pic.xyz" << "TIFF Bitmap (TIF)" << "" << StillFormat::Tiff;
    QTest::newRow("no name") << "/d/" << "TIFF Bitmap (TIF)" << "" << StillFormat::Tiff;
  }
  void namesAndTheirFormats() {
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, file);
    QFETCH(StillFormat, format);
    QString problem;
    // A refusal shows in two ways that must agree: no choice is returned and `problem` is filled.
    // After a success `problem` stays empty.
    const auto choice = SavePictureDialog::ResolveName(typed, FilterIndex(filter), problem);
    QCOMPARE(choice.has_value(), !file.isEmpty());
    QCOMPARE(problem.isEmpty(), !file.isEmpty());
    if (!choice) return;
    QCOMPARE(choice->file, file);
    QCOMPARE(choice->format, format);
  }

  void optionsShownPerFormat_data() {
    QTest::addColumn<QString>("filter");
    // The positions match the four checks in the test below, so a new option needs a value in each
    // row.
    QTest::addColumn<QList<bool>>("shown");  // quality, colours, TIFF compression, TGA compression
    QTest::newRow("JPEG") << "JPEG Bitmap (JPG)" << QList<bool>{true, false, false, false};
    QTest::newRow("TIFF") << "TIFF Bitmap (TIF)" << QList<bool>{false, true, true, false};
    QTest::newRow("TGA") << "Targa Bitmap (TGA)" << QList<bool>{false, true, false, true};
    QTest::newRow("BMP") << "Windows Bitmap (BMP)" << QList<bool>{false, true, false, false};
    QTest::newRow("PNG") << "Portable Network Graphics (PNG)" << QList<bool>{false, true, false, false};
    QTest::newRow("PCX") << "PaintBrush (PCX)" << QList<bool>{false, false, false, false};
    QTest::newRow("JP2") << "JPEG2000 (JP2)" << QList<bool>{false, false, false, false};
  }
  void optionsShownPerFormat() {
    QFETCH(QString, filter);
    QFETCH(QList<bool>, shown);
    SavePictureDialog dialog;
    // Controls inside a hidden dialog report isVisible() as false, so the dialog must be shown
    // before the checks mean anything.
    dialog.show();
    const QString full = SavePictureDialog::Filters()[FilterIndex(filter)];
    dialog.selectNameFilter(full);
    // selectNameFilter() changes the selection without the signal Qt sends for a user's choice, so
    // the test emits it to run the dialog's handler.
    emit dialog.filterSelected(full);
    QCOMPARE(dialog.jpegQuality()->isVisible(), shown[0]);
    QCOMPARE(dialog.depth()->isVisible(), shown[1]);
    QCOMPARE(dialog.tiffCompression()->isVisible(), shown[2]);
    QCOMPARE(dialog.tgaCompression()->isVisible(), shown[3]);
  }

  void previewAndOptionsComeFromThePictureAndTheParameters() {
    SaveParams params;
    params.jpegQuality = 61;
    // Four bits in one sample make 2^4 = 16 colours, which is entry 1 of the depth list.
    params.bitsPerSample = 4;
    params.samplesPerPixel = 1;
    params.tiffCompression = TiffCompression::Lzw;
    params.tgaCompressed = false;
    SavePictureDialog dialog;
    dialog.prepare(Checker(64, 32), params);
    QCOMPARE(dialog.jpegQuality()->value(), 61);
    QCOMPARE(dialog.depth()->currentIndex(), 1);  // 16 colours
    QCOMPARE(dialog.tiffCompression()->currentIndex(), 1);
    QVERIFY(!dialog.tgaCompression()->isChecked());
    // The preview keeps the picture's proportions.
    const QPixmap preview = dialog.preview()->pixmap();
    QVERIFY(!preview.isNull());
    // The source is 64 x 32, so the width must be twice the height at whatever size the preview is
    // scaled to.
    QCOMPARE(preview.width(), 2 * preview.height());
  }

  void acceptingWritesTheChosenFormatsOptionsOnly() {
    QTemporaryDir dir;
    // prepare() takes the parameters and accept() writes to them later, so they must outlive the
    // use of the dialog. Declared before the dialog, they are also destroyed after it.
    SaveParams params;
    SavePictureDialog dialog;
    dialog.prepare(Checker(8, 8), params);
    dialog.setDirectory(dir.path());
    dialog.tiffCompression()->setCurrentIndex(3);
    // Entry 2 is 256 colours and comes back as 8 bits in 1 sample.
    dialog.depth()->setCurrentIndex(2);
    dialog.jpegQuality()->setValue(12);  // not the chosen format's option
    dialog.selectFile(QStringLiteral("frame"));
    // Called directly in place of a click on Save. The name has no extension, so "frame" becomes
    // frame.tif under the initial TIFF filter.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenFile(), dir.filePath(QStringLiteral("frame.tif")));
    QCOMPARE(dialog.chosenFormat(), StillFormat::Tiff);
    QCOMPARE(params.tiffCompression, TiffCompression::Zip);
    QCOMPARE(params.bitsPerSample, 8);
    QCOMPARE(params.samplesPerPixel, 1);
    // The quality field says 12, but the parameter keeps its 80 because TIFF does not use it.
    QCOMPARE(params.jpegQuality, 80);
  }

  void anExtensionNoWriterHandlesIsRefusedWithAMessage() {
    QTemporaryDir dir;
    SaveParams params;
    SavePictureDialog dialog;
    dialog.prepare(Checker(8, 8), params);
    dialog.setDirectory(dir.path());
    // Shown so that the visibility check at the end can tell a dialog left open from one that was
    // closed.
    dialog.show();
    dialog.selectFile(QStringLiteral("frame.abc"));
    QString message;
    // accept() blocks in the message box's event loop, so the timer set beforehand has to read the
    // text and close the box. Without it the test would wait there.
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        message = box->text();
        box->accept();
      }
    });
    dialog.accept();
    QVERIFY2(message.contains(QStringLiteral(".abc")), qPrintable(message));
    // A refusal leaves the dialog open for another name and records no chosen file.
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.chosenFile().isEmpty());
  }
};

// The generated main() runs this class as a program of its own, with its own QApplication.
QTEST_MAIN(SavePictureDialogTest)
#include "save_picture_dialog_test.moc"
