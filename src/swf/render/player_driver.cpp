#include "swf/render/player_driver.h"

#include <algorithm>

namespace tarnwick::swf::render {

Picture PlayerDriver::GrabFrame(int width, int height) {
  Picture picture;
  renderer_.render(player_, picture, width, height, {Quality::High, PixelFormat::Bgr24});
  return picture;
}

void PlayerDriver::GotoFrame(std::int64_t frame) {
  player_.GotoFrame(static_cast<std::int32_t>(std::min<std::int64_t>(frame, INT32_MAX)));
  player_.StopPlay();
}

void PlayerDriver::Play() {
  player_.Play();
  played_ = std::chrono::milliseconds{0};
  ticks_ = 0;
}

void PlayerDriver::Pause(std::chrono::milliseconds duration) {
  played_ += duration;
  // Tick k of the movie falls at k / frame rate seconds.
  const double rate = player_.FrameRate();
  if (!(rate > 0)) return;
  const auto due = static_cast<std::int64_t>(static_cast<double>(played_.count()) * rate / 1000.0 + 1e-9);
  for (; ticks_ < due; ++ticks_) player_.Tick();
}

}  // namespace tarnwick::swf::render
