/*
 * Takes a snapshot of the output controls and copies it into the conversion options, so later
 * changes to the controls leave that snapshot alone.
 */
#include "app/settings/output_choice.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include "app/shell/main_form.h"

namespace tarnwick::app {
namespace {

imaging::ResampleFilter FilterOf(int index) {
  switch (index) {
    case 0:
      return imaging::ResampleFilter::Smooth;
    case 2:
      return imaging::ResampleFilter::Sawtooth;
    // Index 1 lands here, and so does -1, which a combo box reports when nothing is selected.
    default:
      return imaging::ResampleFilter::Sharpen;
  }
}

}  // namespace

void OutputChoice::applyTo(conversion::ConversionOptions& options) const {
  options.output_width = width;
  options.output_height = height;
  options.filter = filter;
  options.manual = manual;
  // Both sampling values are copied whichever mode is chosen; manual tells them apart.
  options.frames_per_capture = frames_per_capture;
  options.manual_count = manual_count;
  options.effect = effect;
}

OutputChoice ReadOutputChoice(const TForm1& form) {
  OutputChoice choice;
  choice.width = form.pic_width->value();
  choice.height = form.pic_height->value();
  choice.filter = FilterOf(form.ComboBox1->currentIndex());
  choice.manual = form.RadioButton3->isChecked();
  choice.frames_per_capture = form.IPS->value();
  choice.manual_count = form.IPS1->value();
  // The caption doubles as data: rewording Label11 changes the effect handed to the conversion.
  choice.effect = form.Label11->text().toStdString();
  return choice;
}

}  // namespace tarnwick::app
