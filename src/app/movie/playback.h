#pragma once
// The playback buttons under the movie panel, Space, and Timer1, which
// follows the playing movie with the position bar and the start box and
// stops it at the end of the work area.

#include <QObject>
#include <QTimer>

#include "app/shell/app_state.h"

namespace tarnwick::app {

class PositionBar;
class TForm1;

class Playback : public QObject {
  Q_OBJECT
 public:
  static constexpr int kTimerInterval = 30;  // ms

  Playback(TForm1& form, AppState& state, PositionBar& bar);

  void PLAY_BUTTONClick();
  void PAUSE_BUTTONClick();
  void STOP_BUTTONClick();
  void PREV_BUTTONClick();
  void NEXT_BUTTONClick();
  void SpaceKey();
  void Timer1Timer();

  QTimer Timer1;

 private:
  TForm1& form_;
  AppState& state_;
  PositionBar& bar_;
};

}  // namespace tarnwick::app
