#pragma once
// The movie part of the main window: opening a movie (by the open button,
// from the command line or by dropping a file), playback with the position
// bar, and the choice of the work area.

#include <QObject>
#include <QString>

#include "app/movie/movie_opener.h"
#include "app/movie/playback.h"
#include "app/movie/position_bar.h"
#include "app/movie/work_area_selection.h"
#include "app/shell/app_state.h"

namespace tarnwick::app {

class TForm1;
class Tsure_Form;

class MovieControls : public QObject {
  Q_OBJECT
 public:
  MovieControls(TForm1& form, AppState& state, Tsure_Form& messages);

  PositionBar& bar() { return bar_; }
  Playback& playback() { return playback_; }
  WorkAreaSelection& selection() { return selection_; }
  MovieOpener& opener() { return opener_; }

  // Opens a movie named from outside the window, as if chosen in the open
  // dialog; a relative name is taken from the working directory.
  void OpenFile(const QString& fileName);

  // The movie file among dropped URLs, or an empty string.
  static QString DroppedMovie(const QList<QUrl>& urls);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;  // drops on the window

 private:
  TForm1& form_;
  PositionBar bar_;
  Playback playback_;
  WorkAreaSelection selection_;
  MovieOpener opener_;
};

}  // namespace tarnwick::app
