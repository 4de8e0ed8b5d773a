#pragma once
// The conversion host of the windows: messages over the conversion dialog,
// its gauge and close button, and the unseen player GrabControl.

#include "conversion/conversion_host.h"

namespace tarnwick::app {

class FlashPlayer;
class TRUN_FORM;

class RunHost : public conversion::ConversionHost {
 public:
  explicit RunHost(TRUN_FORM& form) : form_(form) {}

  void setPlayer(FlashPlayer* player) { player_ = player; }
  FlashPlayer* player() const { return player_; }

  conversion::MessageAnswer ShowMessage(conversion::MessageKind kind, std::string_view text,
                                        std::string_view hint) override;
  void ShowProgress(int value, int maximum, std::string_view text) override;
  void ShowBusy(bool busy) override;
  void ProcessEvents() override;
  bool StopRequested() override;
  void ClearStopRequest() override;

  // The player is stepped by the run, not by its clock: a timed capture lets
  // the movie time of each pause pass, as the command line does, while the
  // pause itself keeps the windows going.
  Picture GrabFrame(int width, int height) override;
  std::int64_t CurrentFrame() override;
  std::int64_t TotalFrames() override;
  void GotoFrame(std::int64_t frame) override;
  void Play() override;
  void Pause(std::chrono::milliseconds duration) override;

  void OpenFolder(const std::string& folder) override;

 private:
  FlashPlayer& grab();

  TRUN_FORM& form_;
  FlashPlayer* player_ = nullptr;
};

}  // namespace tarnwick::app
