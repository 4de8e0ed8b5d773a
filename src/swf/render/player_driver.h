// Drives a player the way a conversion does: the frame it shows, rendered at
// a given size; seeking that leaves it stopped; playing on a virtual clock
// that moves on only by the waits asked for, so a run is reproducible.
#pragma once

#include <chrono>
#include <cstdint>

#include "picture/picture.h"
#include "swf/player.h"
#include "swf/render/render.h"

namespace tarnwick::swf::render {

class PlayerDriver {
 public:
  explicit PlayerDriver(Player& player) : player_(player) {}

  Player& player() { return player_; }
  // Draws with the same caches as GrabFrame.
  Renderer& renderer() { return renderer_; }

  // The frame shown now at width x height, 24 bits, quality high.
  Picture GrabFrame(int width, int height);
  // Shows `frame` (clamped to the 32-bit range) and stops there.
  void GotoFrame(std::int64_t frame);
  // Plays from the current frame; the virtual clock starts at zero.
  void Play();
  // Lets `duration` of movie time pass: every tick due by then is played.
  void Pause(std::chrono::milliseconds duration);

 private:
  Player& player_;
  Renderer renderer_;
  // Movie time played since Play(), and the ticks it has been worth so far.
  std::chrono::milliseconds played_{0};
  std::int64_t ticks_ = 0;
};

}  // namespace tarnwick::swf::render
