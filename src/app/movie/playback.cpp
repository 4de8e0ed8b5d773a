/*
 * Connects the transport buttons and Space to the visible player and keeps the position bar and
 * start box in step with it. Play starts Timer1, and each tick copies the player's frame into
 * PositionFrame, writes it to the box and repaints the bar. The tick that finds the end of the
 * work area stops both timer and player. Handlers check the player pointer first, since it is null
 * when no control could be made.
 */
#include "app/movie/playback.h"

#include <QLineEdit>

#include "app/movie/flash_player.h"
#include "app/movie/position_bar.h"
#include "app/movie/work_area_view.h"
#include "app/shell/kel_button.h"
#include "app/shell/key_preview.h"
#include "app/shell/main_form.h"

namespace tarnwick::app {

Playback::Playback(TForm1& form, AppState& state, PositionBar& bar)
    : QObject(&form), form_(form), state_(state), bar_(bar) {
  Timer1.setInterval(kTimerInterval);
  connect(&Timer1, &QTimer::timeout, this, &Playback::Timer1Timer);
  connect(form.PLAY_BUTTON, &TKelButton::clicked, this, &Playback::PLAY_BUTTONClick);
  connect(form.PAUSE_BUTTON, &TKelButton::clicked, this, &Playback::PAUSE_BUTTONClick);
  connect(form.STOP_BUTTON, &TKelButton::clicked, this, &Playback::STOP_BUTTONClick);
  connect(form.PREV_BUTTON, &TKelButton::clicked, this, &Playback::PREV_BUTTONClick);
  connect(form.NEXT_BUTTON, &TKelButton::clicked, this, &Playback::NEXT_BUTTONClick);
  connect(form.keyPreview(), &KeyPreview::spacePressed, this, &Playback::SpaceKey);
}

void Playback::PLAY_BUTTONClick() {
  FlashPlayer* player = form_.PlayerControl;
  if (!player) return;
  // At or past the end, playing starts over; elsewhere it resumes. With an area from 10 to 50,
  // frame 50 goes back to the start, while frame 30 plays on.
  if (player->CurrentFrame() >= state_.Area.EndFrame) player->GotoFrame(PlayerFrame(state_.Area.StartFrame));
  player->Play();
  Timer1.start();
}

void Playback::PAUSE_BUTTONClick() {
  if (!form_.PlayerControl) return;
  form_.PlayerControl->StopPlay();
  Timer1.stop();
}

void Playback::STOP_BUTTONClick() {
  if (!form_.PlayerControl) return;
  form_.PlayerControl->Stop();
  Timer1.stop();
  form_.PlayerControl->GotoFrame(PlayerFrame(state_.Area.StartFrame));
  // Timer1 no longer runs, so the position, start box and bar have to be brought back to the start
  // here.
  state_.Area.PositionFrame = state_.Area.StartFrame;
  WriteFrameBox(state_, *form_.SS_EDIT, state_.Area.StartFrame);
  bar_.PaintBox1Paint();
}

void Playback::PREV_BUTTONClick() {
  if (state_.PlayerReady && form_.PlayerControl) form_.PlayerControl->Back();
}

void Playback::NEXT_BUTTONClick() {
  if (state_.PlayerReady && form_.PlayerControl) form_.PlayerControl->Forward();
}

// A pause by Space leaves Timer1 running: the bar keeps following the still
// position until a tick finds it at the end.
void Playback::SpaceKey() {
  if (!form_.PlayerControl) return;
  if (form_.PlayerControl->IsPlaying()) {
    form_.PlayerControl->StopPlay();
  } else {
    PLAY_BUTTONClick();
  }
}

void Playback::Timer1Timer() {
  if (!form_.PlayerControl) {
    Timer1.stop();
    return;
  }
  state_.Area.PositionFrame = form_.PlayerControl->CurrentFrame();
  WriteFrameBox(state_, *form_.SS_EDIT, state_.Area.PositionFrame);
  bar_.PaintBox1Paint();
  // The position is sampled every 30 ms, so a fast movie can pass the end between two ticks; a
  // test for equality could miss it.
  if (state_.Area.PositionFrame >= state_.Area.EndFrame) {
    Timer1.stop();
    form_.PlayerControl->StopPlay();
  }
}

}  // namespace tarnwick::app
