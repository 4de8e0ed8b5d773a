#pragma once
// The main window with its movie part, as the program builds it, for tests
// that drive it through its widgets. The open dialog and the message dialog
// are answered by the test.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "app/movie/flash_player.h"
#include "app/movie/movie_controls.h"
#include "app/shell/app_state.h"
#include "app/shell/main_form.h"
#include "app/shell/sure_form.h"

struct MovieWindow {
  MovieWindow();
  ~MovieWindow();

  // Clicks OPEN_BUTTON and chooses `path` in the open dialog (cancels it
  // when `path` is empty). Messages shown meanwhile are answered with OK and
  // recorded.
  void open(const QString& path);
  // Clicks a widget of the window at `pos` (its centre by default).
  void click(QWidget* widget, QPoint pos = {-1, -1});
  // Drags a marker by `dx` pixels and drops it.
  void dragMarker(QWidget* marker, int dx);

  tarnwick::app::FlashPlayer& player() { return *form.PlayerControl; }
  tarnwick::app::WorkArea& area() { return state.Area; }

  tarnwick::app::AppState state;
  tarnwick::app::TForm1 form{state};
  tarnwick::app::Tsure_Form messages{state, form.main_button3, &form};
  tarnwick::app::MovieControls movie{form, state, messages};
  QStringList shownMessages;

 private:
  void answerDialogs();
  QTimer answerer_;
  QString choice_;
  bool cancel_ = false;
};
