// What a conversion run asks of its surroundings: the dialog that shows its
// messages and progress, the player that holds the movie, the desktop. The
// conversion dialog and the command line each implement it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "picture/picture.h"

namespace tarnwick::conversion {

enum class MessageKind { Confirm, Notice, OverwriteQuery };

// The buttons of a message: OK sets accepted; Yes to all sets accepted and
// yes_to_all; No sets nothing; Cancel sets cancelled. Closing the message
// without a button leaves all three clear.
struct MessageAnswer {
  bool accepted = false;
  bool yes_to_all = false;
  bool cancelled = false;
};

class ConversionHost {
 public:
  virtual ~ConversionHost() = default;

  // Shows a message modally and returns the button pressed. `hint` is the
  // whole file name when `text` shows it shortened, otherwise empty.
  virtual MessageAnswer ShowMessage(MessageKind kind, std::string_view text,
                                    std::string_view hint) = 0;
  virtual void ShowProgress(int value, int maximum, std::string_view text) = 0;
  // Busy cursor on or off while the animation is finished.
  virtual void ShowBusy(bool busy) = 0;
  // Lets the surroundings handle what is pending (painting, the stop button).
  virtual void ProcessEvents() = 0;

  // The stop request of the running conversion; the run clears it when it begins.
  virtual bool StopRequested() = 0;
  virtual void ClearStopRequest() = 0;

  // The player: the frame it shows now, rendered at the output size, as a
  // 24-bit picture; seeking; playing on its own; waiting while it plays.
  virtual Picture GrabFrame(int width, int height) = 0;
  virtual std::int64_t CurrentFrame() = 0;
  virtual std::int64_t TotalFrames() = 0;
  virtual void GotoFrame(std::int64_t frame) = 0;
  virtual void Play() = 0;
  virtual void Pause(std::chrono::milliseconds duration) = 0;

  // Opens a folder in the desktop's file manager.
  virtual void OpenFolder(const std::string& folder) = 0;
};

}  // namespace tarnwick::conversion
