#pragma once
// The behaviour of the main window's output size, resampling and frame
// sampling controls. The values live in the controls themselves; this class
// only answers their events.

#include <QObject>

class QSpinBox;

namespace tarnwick::app {

class TForm1;
struct AppState;

class OutputSettings : public QObject {
  Q_OBJECT
 public:
  // Connects the handlers to the controls of `form`, which must already exist.
  OutputSettings(TForm1& form, AppState& state);

  // The lock follows CheckBox5: on, it takes width / height as the new ratio
  // (unless the height is 0) and shows it in the caption.
  void CheckBox5Click();
  // With the lock on, each field recomputes the other. A field ignores writes
  // made while its own handler runs, so the chain is one round trip.
  void pic_widthChange();
  void pic_heightChange();
  // Both entries reset the fields to the movie's size; "User-defined" also
  // puts the focus into the width field.
  void ComboBox2Change();
  // A key in either size field shows "User-defined" (the spin buttons do not).
  void pic_widthEditKeyDown();
  void pic_widthEditKeyPress();
  // Recomputes the capture count and its text from IPS.
  void IPSChange();
  // Enable the field of the chosen sampling mode and disable the other's.
  void RadioButton1Click();
  void RadioButton3Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Writes `value` into `spin` as the program would type it, unless the
  // spin's own change handler is running.
  void writeSpin(QSpinBox& spin, int value);
  bool inHandler(const QSpinBox& spin) const;

  TForm1& form_;
  AppState& state_;
  bool widthHandlerRunning_ = false;
  bool heightHandlerRunning_ = false;
};

}  // namespace tarnwick::app
