#pragma once
// The save-picture dialog of the single-frame capture: a file dialog with the
// still formats as its filters, a preview of the picture, and the options of
// the chosen format acting on the save parameters.

#include <QFileDialog>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

#include "imaging/save_params.h"
#include "imaging/still_format.h"
#include "picture/picture.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;

namespace tarnwick::app {

class SavePictureDialog : public QFileDialog {
  Q_OBJECT
 public:
  // The filters in the order the dialog lists them, and the one chosen at first.
  static const QStringList& Filters();
  static constexpr int kFirstFilter = 2;  // "TIFF Bitmap (TIF)"

  explicit SavePictureDialog(QWidget* parent = nullptr);

  // Shows `picture` in the preview and the options from `params`; on
  // acceptance the options are written back into `params`.
  void prepare(const Picture& picture, imaging::SaveParams& params);

  // After acceptance: the file to write and its format.
  const QString& chosenFile() const { return chosen_file_; }
  imaging::StillFormat chosenFormat() const { return chosen_format_; }

  // The file name a typed name stands for with `filter` chosen: the filter's
  // extension added when the name has none. Nothing with `problem` set when
  // no writer handles the name's extension.
  struct Choice {
    QString file;
    imaging::StillFormat format = imaging::StillFormat::Tiff;
  };
  static std::optional<Choice> ResolveName(const QString& typed, int filter, QString& problem);

  void accept() override;

  // The format options shown for the current filter.
  QGroupBox* options() const { return options_; }
  QSpinBox* jpegQuality() const { return jpeg_quality_; }
  QComboBox* depth() const { return depth_; }
  QComboBox* tiffCompression() const { return tiff_compression_; }
  QCheckBox* tgaCompression() const { return tga_compression_; }
  QLabel* preview() const { return preview_; }

 private:
  void buildSidePanel();
  void filterChosen(const QString& filter);
  void optionsFromParams();
  void optionsToParams();

  imaging::SaveParams* params_ = nullptr;
  QLabel* preview_ = nullptr;
  QGroupBox* options_ = nullptr;
  QLabel* jpeg_label_ = nullptr;
  QSpinBox* jpeg_quality_ = nullptr;
  QLabel* depth_label_ = nullptr;
  QComboBox* depth_ = nullptr;
  QLabel* tiff_label_ = nullptr;
  QComboBox* tiff_compression_ = nullptr;
  QCheckBox* tga_compression_ = nullptr;
  QLabel* no_options_ = nullptr;
  QString chosen_file_;
  imaging::StillFormat chosen_format_ = imaging::StillFormat::Tiff;
};

}  // namespace tarnwick::app
