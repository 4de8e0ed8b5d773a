/*
 * Creates the two player controls as a pair and releases them as a pair, so that a failure halfway
 * leaves neither behind.
 */
#include "app/movie/player_controls.h"

#include <QFrame>

#include <exception>

#include "app/movie/flash_player.h"
#include "app/shell/main_form.h"

namespace tarnwick::app {

void CreatePlayerControls(TForm1& form, AppState& state, const PlayerFactory& make) {
  // An empty std::function throws when called, so the default factory stands in for it.
  const PlayerFactory factory = make ? make : [](QWidget* parent) { return new FlashPlayer(parent); };
  try {
    form.PlayerControl = factory(form.Panel3);
    form.GrabControl = factory(form.Panel3);
    form.PlayerControl->SetBackgroundColor(-1);
    form.GrabControl->SetBackgroundColor(-1);
    form.PlayerControl->hide();
    // Conversions step the twin's frames themselves, on the movie's own clock.
    form.GrabControl->setClockRunning(false);
    form.GrabControl->move(kGrabControlLeft, form.GrabControl->y());
    form.GrabControl->show();
    // Set only after both controls are ready; an exception before this goes to the release below,
    // which deletes a control already made.
    state.PlayerReady = true;
  } catch (const std::exception&) {
    ReleasePlayerControls(form, state);
  }
}

void ReleasePlayerControls(TForm1& form, AppState& state) {
  // Deleting a null pointer does nothing, so this also works on a half-made pair. The pointers are
  // cleared because playback and opening test them before use.
  delete form.PlayerControl;
  form.PlayerControl = nullptr;
  delete form.GrabControl;
  form.GrabControl = nullptr;
  state.PlayerReady = false;
}

}  // namespace tarnwick::app
