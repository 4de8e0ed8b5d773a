// The conversion host of the command line: a Player rendered off screen on a
// virtual clock, messages and progress on the console.
#pragma once

#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/convert_args.h"
#include "conversion/conversion_host.h"
#include "swf/player.h"
#include "swf/render/player_driver.h"

namespace tarnwick::cli {

struct Console {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool input_is_terminal = false;   // overwrite questions can be asked
  bool output_is_terminal = false;  // progress as a bar redrawn in place
};

class PlayerHost : public conversion::ConversionHost {
 public:
  PlayerHost(swf::Player& player, Console console, OverwritePolicy overwrite);

  // The notices the run showed, each on one line.
  const std::vector<std::string>& notices() const { return notices_; }

  conversion::MessageAnswer ShowMessage(conversion::MessageKind kind, std::string_view text,
                                        std::string_view hint) override;
  void ShowProgress(int value, int maximum, std::string_view text) override;
  void ShowBusy(bool) override {}
  void ProcessEvents() override {}
  bool StopRequested() override { return false; }
  void ClearStopRequest() override {}
  Picture GrabFrame(int width, int height) override { return driver_.GrabFrame(width, height); }
  std::int64_t CurrentFrame() override { return driver_.player().CurrentFrame(); }
  std::int64_t TotalFrames() override { return driver_.player().TotalFrames(); }
  void GotoFrame(std::int64_t frame) override { driver_.GotoFrame(frame); }
  void Play() override { driver_.Play(); }
  void Pause(std::chrono::milliseconds duration) override { driver_.Pause(duration); }
  void OpenFolder(const std::string&) override {}

 private:
  conversion::MessageAnswer AskOverwrite(std::string_view text, std::string_view hint);
  void EndProgressLine();

  swf::render::PlayerDriver driver_;
  Console console_;
  OverwritePolicy overwrite_;
  std::vector<std::string> notices_;
  bool progress_open_ = false;
  int last_tenth_ = -1;
};

// The message text on one line: carriage returns become spaces and runs of
// spaces one space.
std::string OneLine(std::string_view text);

}  // namespace tarnwick::cli
