#pragma once
// TRUN_FORM: the conversion dialog. The user picks the destination, the
// format and its options, starts the run and watches it in the gauge; the
// close button closes the dialog or stops a run.

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

#include "app/shell/app_state.h"
#include "conversion/conversion_options.h"
#include "conversion/converter.h"
#include "picture/picture.h"

class QCheckBox;
class QColorDialog;
class QComboBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace tarnwick::app {

class FlashPlayer;
class Gauge;
class RunHost;
class TKelButton;
class Tsure_Form;

class TRUN_FORM : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 459;
  static constexpr int kHeight = 326;
  static constexpr int kLeft = 392;  // designed screen position
  static constexpr int kTop = 315;
  static constexpr int kGroupLeft = 112;
  static constexpr int kGroupTop = 158;

  TRUN_FORM(AppState& state, Tsure_Form& sure_form, QWidget* parent = nullptr);
  ~TRUN_FORM() override;

  // The main window's part of a run: movie, work area, sampling, size,
  // filter and effect. The dialog adds its destination, format and options.
  using MainChoices = std::function<conversion::ConversionOptions()>;
  void setMainChoices(MainChoices choices) { main_choices_ = std::move(choices); }
  // The unseen player a run steps and grabs (the main window's GrabControl).
  void setGrabPlayer(FlashPlayer* player);
  RunHost& runHost() { return *host_; }

  AppState& state() { return state_; }
  Tsure_Form& sureForm() { return sure_form_; }
  // The still writers' parameters, shared with the single-frame capture.
  imaging::SaveParams& saveParams() { return converter_->save_params(); }
  // How the last run ended.
  const conversion::RunReport& lastReport() const { return last_report_; }

  // The dialog's choices for a run, on top of `options`.
  void FillDialogChoices(conversion::ConversionOptions& options) const;
  QString SettingsFile() const;

  // Handlers that callers and tests reach directly.
  void KelButton1Click();
  void KelButton2Click();
  // Escape: as the close button.
  void reject() override;
  void ShowProgress(int value, int maximum, const QString& text);

  // Background and destination.
  QLabel* Image1;
  QLabel* Label1;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QLineEdit* Edit1;
  TKelButton* openfolderbutton;
  QImage MAIN_BUTTON5;  // faces of the folder button, four 20 x 20 cells
  // Format.
  QLabel* Label2;
  QLabel* Label3;
  QComboBox* ComboBox1;
  // The option groups.
  QGroupBox* gif_setup;
  QLabel* Label12;
  QComboBox* ani_delay1;
  QLineEdit* ani_delay;
  QCheckBox* Cycle_check;
  QLabel* Label13;
  QRadioButton* RadioButton4;
  QRadioButton* RadioButton5;
  QRadioButton* RadioButton3;
  QGroupBox* jpeg_setup;
  QLabel* Label8;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QSlider* jpeg_quality;
  QGroupBox* bmp_setup;
  QRadioButton* bmp_bw;
  QRadioButton* bmp_bw1;
  QRadioButton* bmp_16;
  QRadioButton* bmp_256;
  QRadioButton* bmp_24;
  QGroupBox* tga_setup;
  QCheckBox* tga_comession;
  QRadioButton* tga_bw;
  QRadioButton* tga_256;
  QRadioButton* tga_24;
  QGroupBox* TIF_SETUP;
  QLabel* Label9;
  QComboBox* TIF_COMBOBOX1;
  QRadioButton* TIF_BW;
  QRadioButton* TIF_256;
  QRadioButton* TIF_24;
  QGroupBox* ICO_SETUP;
  QCheckBox* ico_tc;
  QFrame* ico_c;
  QFrame* Panel1;
  QLabel* Label10;
  QRadioButton* ico_size_16;
  QRadioButton* ico_size_32;
  QRadioButton* ico_size_64;
  QLabel* Label11;
  QRadioButton* ico_16;
  QRadioButton* ico_256;
  QRadioButton* ico_32;
  // Progress and the two buttons.
  QLabel* Label4;
  Gauge* Gauge1;
  TKelButton* KelButton1;
  TKelButton* KelButton2;
  QColorDialog* ColorDialog1;
  QFileDialog* FolderBrowseDlg1;

  bool RunInProgress = false;
  bool CancelRequested = false;
  bool OptimizeGif = false;  // "Setup.ini" asks for the smaller animation; no control shows it
  Picture GrabBitmap;  // the grab target of a run, made at the output size

  // The option group of a format index; null for the formats without one.
  QGroupBox* GroupOf(int format) const;
  QColor swatchColor() const { return swatch_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createControls();
  void createOptionGroups();
  void FormShow();
  void FormActivate();
  void FormClose();
  void ApplyDestinationRule();
  void Edit1Click();
  void openfolderbuttonClick();
  void ComboBox1Change();
  void ShowGroupOfFormat();
  void jpeg_qualityChange(int value);
  void ani_delay1Select(int index);
  bool ani_delayKeyPress(const QString& typed) const;
  void ico_cMouseDown();
  void LockChoices(bool locked);
  void SaveSettings();

  AppState& state_;
  Tsure_Form& sure_form_;
  MainChoices main_choices_;
  std::unique_ptr<RunHost> host_;
  std::unique_ptr<conversion::Converter> converter_;
  conversion::RunReport last_report_;
  QColor colorDialogColor_ = Qt::black;  // the colour dialog's colour, kept between uses
  QColor swatch_ = Qt::white;
};

}  // namespace tarnwick::app
