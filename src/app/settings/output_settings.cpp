#include "app/settings/output_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include "app/settings/proportion_caption.h"
#include "app/shell/app_state.h"
#include "app/shell/main_form.h"

namespace tarnwick::app {
namespace {

constexpr int kUserDefined = 1;

// The field's text as an integer; text that is not a number counts as 0.
int TextValue(const QSpinBox& spin) {
  bool ok = false;
  const int value = spin.cleanText().toInt(&ok);
  return ok ? value : 0;
}

// Sets `flag` for the lifetime of the scope.
class Running {
 public:
  explicit Running(bool& flag) : flag_(flag) { flag_ = true; }
  ~Running() { flag_ = false; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  bool& flag_;
};

}  // namespace

OutputSettings::OutputSettings(TForm1& form, AppState& state)
    : QObject(&form), form_(form), state_(state) {
  connect(form_.CheckBox5, &QCheckBox::toggled, this, &OutputSettings::CheckBox5Click);
  connect(form_.pic_width, &QSpinBox::valueChanged, this, &OutputSettings::pic_widthChange);
  connect(form_.pic_height, &QSpinBox::valueChanged, this, &OutputSettings::pic_heightChange);
  // activated: a pick by the user, also of the entry already shown; an index
  // set by the program does not run the handler.
  connect(form_.ComboBox2, &QComboBox::activated, this, &OutputSettings::ComboBox2Change);
  connect(form_.IPS, &QSpinBox::valueChanged, this, &OutputSettings::IPSChange);
  connect(form_.RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton1Click();
  });
  connect(form_.RadioButton3, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton3Click();
  });
  form_.pic_width->installEventFilter(this);
  form_.pic_height->installEventFilter(this);
}

bool OutputSettings::inHandler(const QSpinBox& spin) const {
  return (&spin == form_.pic_width && widthHandlerRunning_) ||
         (&spin == form_.pic_height && heightHandlerRunning_);
}

void OutputSettings::writeSpin(QSpinBox& spin, int value) {
  if (inHandler(spin)) return;
  spin.setValue(value);  // out of range: the nearest bound
}

void OutputSettings::CheckBox5Click() {
  if (form_.CheckBox5->isChecked()) {
    state_.ProportionLock = true;
    const int height = form_.pic_height->value();
    if (height != 0) {
      state_.MovieAspect = static_cast<double>(form_.pic_width->value()) / height;
      form_.CheckBox5->setText(LockedCaption(state_.MovieAspect));
    }
  } else {
    state_.ProportionLock = false;
    form_.CheckBox5->setText(UnlockedCaption());
  }
}

void OutputSettings::pic_widthChange() {
  Running running(widthHandlerRunning_);
  if (!state_.ProportionLock) return;
  const int width = TextValue(*form_.pic_width);
  if (state_.MovieAspect != 0)
    writeSpin(*form_.pic_height, RoundToPixels(width / state_.MovieAspect));
}

void OutputSettings::pic_heightChange() {
  Running running(heightHandlerRunning_);
  if (!state_.ProportionLock) return;
  const int height = TextValue(*form_.pic_height);
  writeSpin(*form_.pic_width, RoundToPixels(height * state_.MovieAspect));
}

void OutputSettings::ComboBox2Change() {
  state_.ProportionLock = false;  // the two writes below must not chain
  writeSpin(*form_.pic_width, state_.MovieWidth);
  writeSpin(*form_.pic_height, state_.MovieHeight);
  if (form_.ComboBox2->currentIndex() == kUserDefined) form_.pic_width->setFocus();
  CheckBox5Click();
}

void OutputSettings::pic_widthEditKeyDown() { form_.ComboBox2->setCurrentIndex(kUserDefined); }

void OutputSettings::pic_widthEditKeyPress() { form_.ComboBox2->setCurrentIndex(kUserDefined); }

void OutputSettings::IPSChange() {
  state_.Area.FramesPerCapture = form_.IPS->value();
  conversion::UpdateCaptureCount(state_.Area);
  form_.total_info->setText(QString::fromStdString(conversion::TotalInfoText(state_.Area)));
  form_.total_info->adjustSize();
}

void OutputSettings::RadioButton1Click() {
  form_.IPS->setEnabled(true);
  form_.Label6->setEnabled(true);
  form_.IPS1->setEnabled(false);
  form_.Label1->setEnabled(false);
}

void OutputSettings::RadioButton3Click() {
  form_.IPS1->setEnabled(true);
  form_.Label1->setEnabled(true);
  form_.IPS->setEnabled(false);
  form_.Label6->setEnabled(false);
}

bool OutputSettings::eventFilter(QObject* watched, QEvent* event) {
  // The type first: the fields still send events while the window is being
  // destroyed, when its members may no longer be read.
  if (event->type() != QEvent::KeyPress) return false;
  if (watched == form_.pic_width || watched == form_.pic_height) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Tab only moves the focus on; it never reaches the field's text.
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
      pic_widthEditKeyDown();
      if (!key->text().isEmpty()) pic_widthEditKeyPress();
    }
  }
  return false;  // the key goes on to the field
}

}  // namespace tarnwick::app
