#pragma once
// Tsure_Form: the converter's own message dialog. Callers fill in
// AppState::Message, show it modally (see message_call.h) and read the flags.

#include <QDialog>
#include <QImage>

#include <array>

#include "app/shell/app_state.h"

class QLabel;

namespace tarnwick::app {

class TKelButton;
class TKelImage;

class Tsure_Form : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 363;
  static constexpr int kHeight = 197;
  static constexpr int kButtonTop = 148;

  // `dialogButtons` is the 300 x 261 strip of the dialog buttons' faces.
  Tsure_Form(AppState& state, const QImage& dialogButtons, QWidget* parent = nullptr);

  AppState& state() { return state_; }

  QLabel* Image1;
  QLabel* Label1;
  TKelButton* KelButton2;
  TKelImage* OK_button;
  TKelImage* YESALL_button;
  TKelImage* NO_button;
  TKelImage* cancel_button;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Faces {
    QImage normal, hover, pressed;
  };
  enum Answer { Ok, YesAll, No, Cancel };

  TKelImage* makeButton(Answer answer, const QImage& strip, int row);
  void answer(Answer answer);

  AppState& state_;
  std::array<Faces, 4> faces_;
};

}  // namespace tarnwick::app
