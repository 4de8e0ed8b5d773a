/*
 * Collects the movie path, movie size and frame range from the main window into a fresh options
 * object, then lets the output choice add its part. The conversion dialog's own choices are not
 * filled here.
 */
#include "app/conversion/main_choices.h"

#include <QLineEdit>

#include "app/settings/output_choice.h"
#include "app/shell/main_form.h"

namespace tarnwick::app {

conversion::ConversionOptions MainWindowChoices(TForm1& form) {
  conversion::ConversionOptions options;
  const AppState& state = form.state();
  options.movie_path = form.path->text().toStdString();
  options.movie_width = state.MovieWidth;
  options.movie_height = state.MovieHeight;
  options.start_frame = state.Area.StartFrame;
  options.end_frame = state.Area.EndFrame;
  options.last_frame = state.Area.LastFrame;
  ReadOutputChoice(form).applyTo(options);
  return options;
}

}  // namespace tarnwick::app
