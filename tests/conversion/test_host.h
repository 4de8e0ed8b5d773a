// A conversion host for tests: a synthetic movie on a virtual clock, scripted
// answers to messages, and a record of everything the run asked for.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion_host.h"
#include "picture/picture.h"

namespace tarnwick::conversion {

// The picture of movie frame `frame`: a colour of the 6x6x6 web cube that
// differs from frame to frame, with a white 2x2 mark in the top-left corner.
Picture SyntheticFrame(std::int64_t frame, int width, int height);
// The frame number a colour of SyntheticFrame stands for (frames 0 to 215).
std::optional<std::int64_t> FrameOfColor(Rgb color);

// The four buttons of an overwrite question.
inline constexpr MessageAnswer kOk{true, false, false};
inline constexpr MessageAnswer kYesToAll{true, true, false};
inline constexpr MessageAnswer kNo{false, false, false};
inline constexpr MessageAnswer kCancel{false, false, true};

struct ShownMessage {
  MessageKind kind;
  std::string text;
  std::string hint;
};

class TestHost : public ConversionHost {
 public:
  // A movie of `total_frames` frames at `frame_ms` milliseconds per frame,
  // standing at `start_frame`.
  explicit TestHost(std::int64_t total_frames, std::int64_t start_frame = 0, int frame_ms = 100);

  // Answers given to overwrite questions, in order; No once they run out.
  std::deque<MessageAnswer> overwrite_answers;
  // Answer to the closing question.
  MessageAnswer confirm_answer = kOk;
  // Grab number (1-based) that fails, and grab number after which a stop is requested.
  int failing_grab = 0;
  int stop_after_grab = 0;
  // Called whenever the run lets pending events through.
  std::function<void()> on_process_events;

  // What the run did.
  std::vector<ShownMessage> messages;
  std::vector<std::string> progress_texts;
  std::vector<std::int64_t> grabbed_frames;
  std::vector<std::string> opened_folders;
  int play_calls = 0;
  int pauses = 0;
  std::chrono::milliseconds clock{0};
  bool busy = false;

  int CountMessages(MessageKind kind) const;

  MessageAnswer ShowMessage(MessageKind kind, std::string_view text,
                            std::string_view hint) override;
  void ShowProgress(int value, int maximum, std::string_view text) override;
  void ShowBusy(bool on) override { busy = on; }
  void ProcessEvents() override {
    if (on_process_events) on_process_events();
  }
  bool StopRequested() override { return stop_requested_; }
  void ClearStopRequest() override { stop_requested_ = false; }
  Picture GrabFrame(int width, int height) override;
  std::int64_t CurrentFrame() override;
  std::int64_t TotalFrames() override { return total_frames_; }
  void GotoFrame(std::int64_t frame) override;
  void Play() override;
  void Pause(std::chrono::milliseconds duration) override;
  void OpenFolder(const std::string& folder) override { opened_folders.push_back(folder); }

 private:
  std::int64_t total_frames_;
  std::int64_t frame_;            // shown while stopped; where playing began otherwise
  std::chrono::milliseconds frame_duration_;
  std::optional<std::chrono::milliseconds> playing_since_;
  bool stop_requested_ = false;
  int grabs_ = 0;
};

}  // namespace tarnwick::conversion
