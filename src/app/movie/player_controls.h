#pragma once
// The main window's two player controls: PlayerControl, the visible one in
// the movie panel, and GrabControl, its unseen twin that conversions paint.

#include <QWidget>

#include <functional>

#include "app/shell/app_state.h"

namespace tarnwick::app {

class FlashPlayer;
class TForm1;

// GrabControl lies this far right in the movie panel: it renders, unseen.
constexpr int kGrabControlLeft = 900;

using PlayerFactory = std::function<FlashPlayer*(QWidget* parent)>;

// Creates PlayerControl, then GrabControl, both in Panel3, and sets
// PlayerReady. When a control cannot be made, nothing is reported: both are
// released and PlayerReady stays false.
void CreatePlayerControls(TForm1& form, AppState& state, const PlayerFactory& make = {});

// Releases both controls and clears PlayerReady.
void ReleasePlayerControls(TForm1& form, AppState& state);

}  // namespace tarnwick::app
