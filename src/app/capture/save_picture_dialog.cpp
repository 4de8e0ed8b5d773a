/*
 * Asks for the name, format and format options of one still picture; writing the file is left to
 * the caller. The kFilters table ties everything together: a row's position is also its position
 * in Filters(), so the selected filter text leads back to an extension and a format. prepare has
 * to run before the dialog is shown, since it supplies the parameters the option widgets read and
 * write. On acceptance the typed name is resolved first, and only a usable name lets the options
 * reach those parameters.
 */
#include "app/capture/save_picture_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>
#include <cstring>

namespace tarnwick::app {
namespace {

using imaging::StillFormat;

// The extension is stored without its dot; the filter text and ResolveName add the dot themselves.
struct FilterEntry {
  const char* name;
  const char* extension;
  StillFormat format;
};

// The order is part of the contract: kFirstFilter is an index into this table, and so is the
// filter argument of ResolveName. Two rows share "bmp", so for that extension only the selected
// row tells the formats apart.
constexpr std::array<FilterEntry, 15> kFilters = {{
    {"JPEG Bitmap (JPG)", "jpg", StillFormat::Jpeg},
    {"CompuServe Bitmap (GIF)", "gif", StillFormat::Gif},
    {"TIFF Bitmap (TIF)", "tif", StillFormat::Tiff},
    {"PaintBrush (PCX)", "pcx", StillFormat::Pcx},
    {"Portable Network Graphics (PNG)", "png", StillFormat::Png},
    {"Windows Bitmap (BMP)", "bmp", StillFormat::Bmp},
    {"OS/2 Bitmap (BMP)", "bmp", StillFormat::Os2Bmp},
    {"Targa Bitmap (TGA)", "tga", StillFormat::Tga},
    {"Portable PixMap (PXM)", "pxm", StillFormat::Pxm},
    {"Portable PixMap (PPM)", "ppm", StillFormat::Ppm},
    {"Portable GreyMap (PGM)", "pgm", StillFormat::Pgm},
    {"Portable Bitmap (PBM)", "pbm", StillFormat::Pbm},
    {"JPEG2000 (JP2)", "jp2", StillFormat::Jp2},
    {"JPEG2000 Code Stream (J2K)", "j2k", StillFormat::J2k},
    {"Multipage PCX (DCX)", "dcx", StillFormat::Dcx},
}};

// The depth choices in list order, as bits per sample x samples per pixel.
struct DepthEntry {
  const char* name;
  int bits;
  int samples;
};
// The combo box lists these rows in the same order, so its index is used directly here. True
// colour must stay last, because optionsFromParams falls back to the last row.
constexpr std::array<DepthEntry, 4> kDepths = {{
    {"Black and white", 1, 1},
    {"16 colours", 4, 1},
    {"256 colours", 8, 1},
    {"True colour (24 bits)", 8, 3},
}};

// Decides both whether the colour list is shown and whether its value is written back. For the
// other formats, such as JPEG or PCX, the depth in the parameters stays as it was.
bool HasDepth(StillFormat f) {
  return f == StillFormat::Bmp || f == StillFormat::Os2Bmp || f == StillFormat::Tga || f == StillFormat::Tiff ||
         f == StillFormat::Pxm || f == StillFormat::Png || f == StillFormat::Gif;
}

// Converts to 24-bit BGR, which matches Format_BGR888, so the rows can be copied without swapping
// channels.
QImage ToImage(const Picture& picture) {
  const Picture bgr = picture.toBgr24();
  QImage image(bgr.width(), bgr.height(), QImage::Format_BGR888);
  for (int y = 0; y < bgr.height(); ++y) {
    const auto row = bgr.row(y);
    // Copied row by row because QImage pads its scan lines to 4 bytes: a row 5 pixels wide has 15
    // bytes of data in a line of 16.
    std::memcpy(image.scanLine(y), row.data(), static_cast<std::size_t>(bgr.width()) * 3);
  }
  return image;
}

constexpr int kPreviewSize = 180;

}  // namespace

// Built once, on the first call. The third row, for example, becomes "TIFF Bitmap (TIF) (*.tif)".
// The texts must stay distinct, as the row is found again by searching for its text.
const QStringList& SavePictureDialog::Filters() {
  static const QStringList filters = [] {
    QStringList list;
    for (const FilterEntry& entry : kFilters)
      list << QStringLiteral("%1 (*.%2)").arg(QLatin1String(entry.name), QLatin1String(entry.extension));
    return list;
  }();
  return filters;
}

SavePictureDialog::SavePictureDialog(QWidget* parent) : QFileDialog(parent) {
  setWindowTitle(QStringLiteral("Save Picture"));
  // The side panel is inserted into the layout of Qt's own dialog, which a native dialog would not
  // offer.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::DontConfirmOverwrite, true);  // the capture asks itself
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setNameFilters(Filters());
  // Has to come before filterChosen, which uses the widgets created here.
  buildSidePanel();
  connect(this, &QFileDialog::filterSelected, this, &SavePictureDialog::filterChosen);
  selectNameFilter(Filters()[kFirstFilter]);
  // Called directly because filterSelected reports choices made by the user, not the selection
  // made by the line above.
  filterChosen(Filters()[kFirstFilter]);
}

void SavePictureDialog::buildSidePanel() {
  auto* side = new QWidget(this);
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(8, 0, 0, 0);

  preview_ = new QLabel(side);
  preview_->setFixedSize(kPreviewSize, kPreviewSize);
  preview_->setAlignment(Qt::AlignCenter);
  preview_->setFrameShape(QFrame::StyledPanel);
  preview_->setToolTip(QStringLiteral("Preview"));
  column->addWidget(preview_);

  options_ = new QGroupBox(QStringLiteral("Options"), side);
  auto* grid = new QGridLayout(options_);
  jpeg_label_ = new QLabel(QStringLiteral("Quality:"), options_);
  jpeg_quality_ = new QSpinBox(options_);
  jpeg_quality_->setRange(1, 100);
  grid->addWidget(jpeg_label_, 0, 0);
  grid->addWidget(jpeg_quality_, 0, 1);
  depth_label_ = new QLabel(QStringLiteral("Colours:"), options_);
  depth_ = new QComboBox(options_);
  // Items are added in table order, which keeps the combo index equal to the kDepths index.
  for (const DepthEntry& entry : kDepths) depth_->addItem(QString::fromLatin1(entry.name));
  grid->addWidget(depth_label_, 1, 0);
  grid->addWidget(depth_, 1, 1);
  tiff_label_ = new QLabel(QStringLiteral("Compression:"), options_);
  tiff_compression_ = new QComboBox(options_);
  // The item position is cast to imaging::TiffCompression and back, so the order must follow that
  // enumeration.
  tiff_compression_->addItems({QStringLiteral("None"), QStringLiteral("LZW"), QStringLiteral("JPEG"),
                               QStringLiteral("ZIP")});
  grid->addWidget(tiff_label_, 2, 0);
  grid->addWidget(tiff_compression_, 2, 1);
  tga_compression_ = new QCheckBox(QStringLiteral("Run-length compression"), options_);
  grid->addWidget(tga_compression_, 3, 0, 1, 2);
  // Takes the place of the option rows for formats without any, such as PCX or PPM.
  no_options_ = new QLabel(QStringLiteral("No options for this format."), options_);
  grid->addWidget(no_options_, 4, 0, 1, 2);
  column->addWidget(options_);
  column->addStretch(1);

  // The file dialog's own grid gets the panel as its last column.
  if (auto* layout = qobject_cast<QGridLayout*>(this->layout()))
    layout->addWidget(side, 0, layout->columnCount(), layout->rowCount(), 1);
}

// Only a pointer to `params` is kept, so the object must live until the dialog has been accepted
// or dismissed.
void SavePictureDialog::prepare(const Picture& picture, imaging::SaveParams& params) {
  params_ = &params;
  const QImage image = ToImage(picture);
  // The 4 pixels leave room for the label's frame. A picture of 640 x 480 is scaled to 176 x 132.
  preview_->setPixmap(
      QPixmap::fromImage(image.scaled(kPreviewSize - 4, kPreviewSize - 4, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  optionsFromParams();
  // Forgets the name from an earlier use, so it cannot be taken for a new choice.
  chosen_file_.clear();
}

void SavePictureDialog::filterChosen(const QString& filter) {
  const int index = static_cast<int>(Filters().indexOf(filter));
  // An unknown filter text leaves the suffix and the panel as they are.
  if (index < 0) return;
  const StillFormat format = kFilters[static_cast<std::size_t>(index)].format;
  setDefaultSuffix(QLatin1String(kFilters[static_cast<std::size_t>(index)].extension));
  const bool jpeg = format == StillFormat::Jpeg;
  const bool depth = HasDepth(format);
  const bool tiff = format == StillFormat::Tiff;
  const bool tga = format == StillFormat::Tga;
  jpeg_label_->setVisible(jpeg);
  jpeg_quality_->setVisible(jpeg);
  depth_label_->setVisible(depth);
  depth_->setVisible(depth);
  tiff_label_->setVisible(tiff);
  tiff_compression_->setVisible(tiff);
  tga_compression_->setVisible(tga);
  // TIFF and Targa need no mention of their own for the depth, since HasDepth covers them and they
  // show two rows each.
  no_options_->setVisible(!jpeg && !depth && !tiff && !tga);
}

void SavePictureDialog::optionsFromParams() {
  if (!params_) return;
  jpeg_quality_->setValue(params_->jpegQuality);
  // Starts at the last row, so a pair the table lacks shows as true colour. 8 bits with 1 sample
  // finds row 2, "256 colours".
  int depth = static_cast<int>(kDepths.size()) - 1;
  for (std::size_t i = 0; i < kDepths.size(); ++i) {
    if (kDepths[i].bits == params_->bitsPerSample && kDepths[i].samples == params_->samplesPerPixel)
      depth = static_cast<int>(i);
  }
  depth_->setCurrentIndex(depth);
  tiff_compression_->setCurrentIndex(static_cast<int>(params_->tiffCompression));
  tga_compression_->setChecked(params_->tgaCompressed);
}

// Works from chosen_format_, not from the selected filter, as a typed extension can name another
// format. accept therefore sets that field before calling this.
void SavePictureDialog::optionsToParams() {
  if (!params_) return;
  // Only the options of the chosen format are taken.
  const StillFormat format = chosen_format_;
  if (format == StillFormat::Jpeg) params_->jpegQuality = jpeg_quality_->value();
  if (HasDepth(format)) {
    const DepthEntry& entry = kDepths[static_cast<std::size_t>(depth_->currentIndex())];
    params_->bitsPerSample = entry.bits;
    params_->samplesPerPixel = entry.samples;
  }
  if (format == StillFormat::Tiff)
    params_->tiffCompression = static_cast<imaging::TiffCompression>(tiff_compression_->currentIndex());
  if (format == StillFormat::Tga) params_->tgaCompressed = tga_compression_->isChecked();
}

// Turns typed text into a file name and a format without touching the dialog's state. With the
// TIFF filter, "frame" becomes "frame.tif", while "frame.png" keeps its name and is looked up by
// its extension.
std::optional<SavePictureDialog::Choice> SavePictureDialog::ResolveName(const QString& typed, int filter,
                                                                          QString& problem) {
  problem.clear();
  // The clamp turns the -1 of a failed filter search into row 0.
  const FilterEntry& entry = kFilters[static_cast<std::size_t>(std::clamp(filter, 0, int(kFilters.size()) - 1))];
  const QFileInfo info(typed);
  QString file = typed;
  QString suffix = info.suffix();
  // A path that ends in a separator has no file name part.
  if (info.fileName().isEmpty()) {
    problem = QStringLiteral("Please type a file name.");
    return std::nullopt;
  }
  if (suffix.isEmpty()) {
    // "frame." also has an empty suffix; its dot is reused, so the result is "frame.tif" and not
    // "frame..tif".
    if (!file.endsWith(u'.')) file += u'.';
    file += QLatin1String(entry.extension);
    suffix = QLatin1String(entry.extension);
  }
  // A name with the filter's own extension takes the filter's format (the
  // OS/2 bitmap shares "bmp" with the Windows one); any other extension names
  // its format.
  if (suffix.compare(QLatin1String(entry.extension), Qt::CaseInsensitive) == 0) return Choice{file, entry.format};
  const auto format = imaging::FormatFromExtension(suffix.toStdString());
  if (!format) {
    problem = QStringLiteral("\"%1\": no picture format has the extension \".%2\".\nChoose a name ending in one of "
                             "the extensions of the list of file types.")
                  .arg(info.fileName(), suffix);
    return std::nullopt;
  }
  return Choice{file, *format};
}

void SavePictureDialog::accept() {
  const QStringList files = selectedFiles();
  if (files.isEmpty()) return;
  const QString typed = files.constFirst();
  if (QFileInfo(typed).isDir()) {
    QFileDialog::accept();  // opens the folder
    return;
  }
  const int filter = static_cast<int>(Filters().indexOf(selectedNameFilter()));
  QString problem;
  const auto choice = ResolveName(typed, filter, problem);
  if (!choice) {
    // Returning without the base class's accept keeps the dialog open, so the name can be
    // corrected.
    QMessageBox::warning(this, windowTitle(), problem);
    return;
  }
  // The resolved name is stored, since it can differ from what selectedFiles reports.
  chosen_file_ = choice->file;
  chosen_format_ = choice->format;
  optionsToParams();
  QFileDialog::accept();
}

}  // namespace tarnwick::app
