#pragma once
// TForm1: the converter's main window, a borderless 790 x 530 skin with every
// control of the converter on it.

#include <QImage>
#include <QList>
#include <QWidget>

#include "app/shell/app_state.h"
#include "app/shell/mouse_hook.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace tarnwick::app {

class FlashPlayer;
class KeyPreview;
class OutputSettings;
class TKelButton;
class Tabout_form;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 790;
  static constexpr int kHeight = 530;

  explicit TForm1(AppState& state, QWidget* parent = nullptr);
  ~TForm1() override;

  AppState& state() { return state_; }
  MouseHook& mouseHook() { return mouseHook_; }
  void setAboutForm(Tabout_form* about) { about_form_ = about; }

  // The skin and its frame buttons.
  QLabel* MAIN_IMAGE;
  TKelButton* MIN_BUTTON;
  TKelButton* EXIT_BUTTON;
  // Movie file and player.
  QLineEdit* path;
  TKelButton* OPEN_BUTTON;
  QFrame* Panel3;
  FlashPlayer* PlayerControl = nullptr;  // the visible player in Panel3
  FlashPlayer* GrabControl = nullptr;    // the unseen twin that conversions paint
  // Work-area markers and the position bar.
  QFrame* Panel1;
  QLabel* Image3;
  QFrame* Panel2;
  QLabel* Image4;
  QLabel* work_image;
  QWidget* PaintBox1;
  // Playback and capture.
  TKelButton* PLAY_BUTTON;
  TKelButton* PAUSE_BUTTON;
  TKelButton* STOP_BUTTON;
  TKelButton* PREV_BUTTON;
  TKelButton* NEXT_BUTTON;
  TKelButton* CAP_BUTTON;
  // Start and end of the work area.
  QToolButton* SpeedButton1;
  QLineEdit* SS_EDIT;
  QToolButton* SpeedButton2;
  QLineEdit* ES_EDIT;
  // Movie information.
  QLabel* Label4;
  QLabel* size_info;
  QLabel* Label3;
  QLabel* aspect_info;
  QLabel* Label2;
  QLabel* frame_info;
  QLabel* Label10;
  QLabel* work_info;
  // Output size.
  QLabel* Label44;
  QComboBox* ComboBox2;
  QLabel* Label14;
  QSpinBox* pic_width;
  QLabel* Label15;
  QSpinBox* pic_height;
  QCheckBox* CheckBox5;
  QLabel* Label18;
  QComboBox* ComboBox1;
  // Frame sampling.
  QRadioButton* RadioButton1;
  QSpinBox* IPS;
  QLabel* Label6;
  QLabel* total_info;
  QRadioButton* RadioButton3;
  QSpinBox* IPS1;
  QLabel* Label1;
  // Effect.
  QFrame* Bevel1;
  QLabel* effects_Image;
  QLabel* Label11;
  TKelButton* KelButton1;
  // Conversion and the ways out of the program.
  TKelButton* RUN_BUTTON;
  TKelButton* HELP_BUTTON;
  TKelButton* ABOUT_BUTTON;
  TKelButton* HOME_BUTTON;
  TKelButton* EMAIL_BUTTON;

  // Hidden picture holders used by the other windows and the bar.
  QImage Image1;                 // empty position bar, 219 x 15
  QImage Image2;                 // one fill column of the bar, 1 x 15
  QImage main_button3;           // the dialog buttons' faces, 300 x 261
  QList<QImage> ImageList1;      // the twelve effect icons, 32 x 32

  // The behaviour of the output size and frame sampling controls.
  OutputSettings* Settings = nullptr;

  KeyPreview* keyPreview() const { return keyPreview_; }

 signals:
  void closed();  // the window was closed; the program ends

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createControls();
  void MIN_BUTTONClick();
  void HELP_BUTTONClick();
  void HOME_BUTTONClick();
  void EMAIL_BUTTONClick();
  void ABOUT_BUTTONClick();
  void pathKeyPress();
  void FormCloseQuery();

  AppState& state_;
  MouseHook mouseHook_;
  KeyPreview* keyPreview_ = nullptr;
  Tabout_form* about_form_ = nullptr;
};

}  // namespace tarnwick::app
