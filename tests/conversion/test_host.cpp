/*
 * Plays a synthetic movie on a virtual clock and answers a conversion run from a script. Each
 * frame is a flat colour derived from its number, which lets a picture be traced back to its
 * frame. Time moves when the run pauses, not with the real clock, so the position of a playing
 * movie is exactly repeatable. Grabs, messages and progress texts are recorded for the tests to
 * read.
 */
#include "test_host.h"

#include <algorithm>
#include <stdexcept>

namespace tarnwick::conversion {
namespace {

constexpr int kCube = 216;
constexpr int kStride = 7;  // coprime with 216: frames 0..215 get distinct colours

// Reads the index as three base-6 digits for red, green and blue, each scaled by 51 to span 0 to
// 255: index 7 gives (0, 51, 51).
Rgb CubeColor(int index) {
  return Rgb{static_cast<std::uint8_t>(index / 36 * 51),
             static_cast<std::uint8_t>(index / 6 % 6 * 51),
             static_cast<std::uint8_t>(index % 6 * 51)};
}

}  // namespace

Picture SyntheticFrame(std::int64_t frame, int width, int height) {
  // Skip the white corner colour itself (index 215) so the mark stays apart.
  const Rgb color = CubeColor(static_cast<int>(frame * kStride % (kCube - 1)));
  Picture picture(width, height, 24);
  for (int y = 0; y < height; ++y) {
    auto row = picture.row(y);
    for (int x = 0; x < width; ++x) {
      const bool mark = x < 2 && y < 2;
      row[3 * x] = mark ? 255 : color.b;
      row[3 * x + 1] = mark ? 255 : color.g;
      row[3 * x + 2] = mark ? 255 : color.r;
    }
  }
  return picture;
}

// Tries the frames in turn until the colour matches. Colours repeat after 215 frames, so frame 220
// is reported as 5; white has no frame and gives no value.
std::optional<std::int64_t> FrameOfColor(Rgb color) {
  for (int frame = 0; frame < kCube - 1; ++frame) {
    if (CubeColor(frame * kStride % (kCube - 1)) == color) return frame;
  }
  return std::nullopt;
}

TestHost::TestHost(std::int64_t total_frames, std::int64_t start_frame, int frame_ms)
    : total_frames_(total_frames), frame_(start_frame), frame_duration_(frame_ms) {}

int TestHost::CountMessages(MessageKind kind) const {
  return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                        [kind](const ShownMessage& m) { return m.kind == kind; }));
}

MessageAnswer TestHost::ShowMessage(MessageKind kind, std::string_view text,
                                    std::string_view hint) {
  messages.push_back({kind, std::string(text), std::string(hint)});
  switch (kind) {
    case MessageKind::Confirm: return confirm_answer;
    case MessageKind::Notice: return kOk;
    case MessageKind::OverwriteQuery: break;
  }
  // Must come before front(), which is undefined on an empty queue.
  if (overwrite_answers.empty()) return kNo;
  const MessageAnswer answer = overwrite_answers.front();
  overwrite_answers.pop_front();
  return answer;
}

void TestHost::ShowProgress(int, int, std::string_view text) {
  progress_texts.emplace_back(text);
}

Picture TestHost::GrabFrame(int width, int height) {
  // Counted before the checks, so grab numbers start at 1 and the default 0 never matches. A
  // failing grab is counted but not added to grabbed_frames.
  ++grabs_;
  if (grabs_ == stop_after_grab) stop_requested_ = true;
  if (grabs_ == failing_grab) throw std::runtime_error("grab failed");
  const std::int64_t frame = CurrentFrame();
  grabbed_frames.push_back(frame);
  return SyntheticFrame(frame, width, height);
}

std::int64_t TestHost::CurrentFrame() {
  if (!playing_since_) return frame_;
  // Whole frames only: at 60 ms per frame, 150 ms of play is 2 frames.
  const std::int64_t played = (clock - *playing_since_) / frame_duration_;
  return (frame_ + played) % total_frames_;  // a playing movie loops
}

void TestHost::GotoFrame(std::int64_t frame) {
  frame_ = std::clamp<std::int64_t>(frame, 0, total_frames_ - 1);
  // Playing goes on from the new frame; without the restart, the time already played would be
  // added to it.
  if (playing_since_) playing_since_ = clock;
}

void TestHost::Play() {
  ++play_calls;
  // A repeated call keeps the first start time, so the movie does not jump back.
  if (!playing_since_) playing_since_ = clock;
}

void TestHost::Pause(std::chrono::milliseconds duration) {
  ++pauses;
  clock += duration;
}

}  // namespace tarnwick::conversion
