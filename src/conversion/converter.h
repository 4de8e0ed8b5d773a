// The conversion run: turns the work area of a movie into pictures, talking
// to its surroundings only through a ConversionHost.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/conversion_host.h"
#include "conversion/conversion_options.h"
#include "imaging/save_params.h"

namespace tarnwick::conversion {

// Largest width x height x picture count that quality "Best" accepts.
inline constexpr std::int64_t kBestPixelLimit = 108756480;
// Pause between two pictures in timed capture.
inline constexpr std::chrono::milliseconds kTimedCapturePause{60};

// Whether quality "Best" refuses the run: output width x height x the capture
// count of the work area (whatever the sampling mode) above kBestPixelLimit.
bool ExceedsBestLimit(const ConversionOptions& options);

// How Start ended. After Refused the dialog stays open without saving its
// settings; after any outcome but AlreadyRunning it saves them and closes.
enum class RunOutcome {
  AlreadyRunning,  // another run is going on; nothing was done
  Refused,         // "Best" is over the pixel limit; the message was shown, nothing written
  Rejected,        // a start check failed and its message was shown
  Finished,        // every picture was taken, or the movie or the "Best" strip ended
  Stopped,         // the stop request ended the loop
  Cancelled,       // the answer Cancel to an overwrite question ended the loop
};

struct RunReport {
  RunOutcome outcome = RunOutcome::Finished;
  int picture_count = 0;     // pictures planned
  int pictures_made = 0;     // written as stills or taken into the animation
  int pictures_skipped = 0;  // their file was not to be overwritten
  int pictures_failed = 0;   // lost to an error
  std::vector<std::string> files_written;
  // "file: cause" for every error the run dropped: a lost picture, a failed
  // step to the next frame, an animation that could not be written.
  std::vector<std::string> errors;
  std::string delay_text;    // the animation's delay in its shortest form, once used
};

class Converter {
 public:
  explicit Converter(ConversionHost& host) : host_(host) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The start button: refuses "Best" above the pixel limit, otherwise runs
  // the conversion to its end. Does nothing while a run is going on (the host
  // may call back into it while it processes events). Frames per capture of
  // 0 or less count as 1, as the run button sets them.
  RunReport Start(const ConversionOptions& options);

  bool running() const { return running_; }

  // The still writers' parameters; they keep their values from run to run.
  imaging::SaveParams& save_params() { return save_params_; }

 private:
  ConversionHost& host_;
  bool running_ = false;
  imaging::SaveParams save_params_;
};

}  // namespace tarnwick::conversion
