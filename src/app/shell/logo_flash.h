#pragma once
// Tlogo_flash: the splash that fades in at start, holds, fades out and closes.

#include <QDialog>
#include <QTimer>

class QLabel;

namespace tarnwick::app {

class Tlogo_flash : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 430;
  static constexpr int kHeight = 239;
  static constexpr int kStepInterval = 30;   // ms
  static constexpr int kHoldInterval = 2000; // ms
  static constexpr int kFadeInStep = 15;
  static constexpr int kFadeOutStep = 10;

  explicit Tlogo_flash(QWidget* parent = nullptr);

  QLabel* Image1;
  QTimer Timer1;  // fade step
  QTimer Timer2;  // hold at full opacity

  int level() const { return level_; }
  bool fadingOut() const { return fadingOut_; }
  int appliedOpacity() const { return opacity_; }  // 0 transparent .. 255 opaque

  void Timer1Timer();
  void Timer2Timer();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyOpacity(int value);
  void Image1Mouse();  // a press or a release on the picture

  int level_ = 0;
  bool fadingOut_ = false;
  int opacity_ = 0;
};

}  // namespace tarnwick::app
