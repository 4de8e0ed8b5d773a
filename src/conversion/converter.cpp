/*
 * Carries out one conversion run. Start normalises the options, refuses an oversized "Best" run
 * and hands over to a Run, which goes through checks, preparation, loop, finishing and report in
 * that fixed order. A pass asks before overwriting a file, grabs a frame, applies the filter and
 * effect, gives the picture to the PictureOutput and then moves the player on. Errors inside a
 * pass or while finishing are collected in the report instead of ending the run, and the counters
 * kept on the way decide what the user is asked at the end.
 */
#include "conversion/converter.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "conversion/file_naming.h"
#include "conversion/gif_delay.h"
#include "conversion/messages.h"
#include "conversion/picture_output.h"
#include "conversion/work_area.h"
#include "imaging/effects.h"
#include "imaging/resample.h"

namespace tarnwick::conversion {
namespace {

// Divides by one more than the maximum, which keeps a short run below 100 % until Report: of 30
// pictures the first shows 1/31 as "3 %" and the last 30/31 as "97 %".
std::string PercentText(int value, int maximum) {
  const double percent = static_cast<double>(value) / (static_cast<double>(maximum) + 1) * 100;
  return std::to_string(static_cast<long long>(std::nearbyint(percent))) + " %";
}

std::string ErrorLine(const std::string& file_name, const std::exception& error) {
  return file_name + ": " + error.what();
}

RunReport ReportOf(RunOutcome outcome) {
  RunReport report;
  report.outcome = outcome;
  return report;
}

// Clears the running flag on every way out.
class RunningFlag {
 public:
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  // A copy would clear the flag when destroyed, while the run is still going on.
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& flag_;
};

// One run, from the start checks to the closing question.
class Run {
 public:
  Run(const ConversionOptions& options, ConversionHost& host, imaging::SaveParams& save_params)
      : options_(options), host_(host), save_params_(save_params) {}

  RunReport Execute() {
    if (!StartChecksPass()) {
      report_.outcome = RunOutcome::Rejected;
      return report_;
    }
    Prepare();
    Loop();
    // Reached however the loop ended, so a stopped or cancelled run finishes its output too.
    FinishOutput();
    Report();
    return report_;
  }

 private:
  enum class PassEnd { Next, LeaveLoop };

  void Notice(std::string_view text) { host_.ShowMessage(MessageKind::Notice, text, {}); }

  bool StartChecksPass() {
    if (options_.output_width <= 0 || options_.output_height <= 0) {
      Notice(kEmptySizeText);
      return false;
    }
    if (options_.destination != Destination::Folder) return true;
    if (options_.folder.empty()) {
      Notice(kNoFolderText);
      return false;
    }
    // An existing folder is used; a missing one is made, one level deep.
    std::error_code error;
    const std::filesystem::path folder(options_.folder);
    if (!std::filesystem::is_directory(folder, error)) {
      // These overloads report through the error code instead of throwing; the second is_directory
      // call decides whether the folder can be used.
      std::filesystem::create_directory(folder, error);
      if (!std::filesystem::is_directory(folder, error)) {
        Notice(kBadFolderText);
        return false;
      }
    }
    return true;
  }

  void Prepare() {
    // A one-frame movie counts as timed as well: when stepping by frames, the end-of-movie test
    // would leave the loop after a single picture.
    timed_ = options_.manual || options_.last_frame == 0;
    count_ = timed_ ? options_.manual_count
                    : ComputeCaptureCount(options_.start_frame, options_.end_frame,
                                          options_.frames_per_capture);
    // Rounds half to even: 2.5 frames per capture give a step of 2, and 3.5 a step of 4.
    step_ = static_cast<std::int64_t>(std::nearbyint(options_.frames_per_capture));
    report_.picture_count = count_;
    if (options_.manual) host_.Play();

    // A stop request left over from before the run would end the loop at its first check.
    host_.ClearStopRequest();
    host_.ShowProgress(0, count_, "0 %");
    host_.ProcessEvents();

    folder_ = DestinationFolder(options_);
    base_ = MovieBaseName(options_.movie_path);
    // Index 0 of 1 is a filler: the name of an animated GIF has no index, and stills get their
    // names pass by pass.
    output_ = MakePictureOutput(options_, OutputFileName(folder_, base_, options_.format, 0, 1),
                                save_params_);
  }

  void Loop() {
    for (int index = 0; index < count_; ++index) {
      if (host_.StopRequested()) return EndLoop(RunOutcome::Stopped);
      ++passes_;
      PassEnd end = PassEnd::Next;
      std::string file_name;
      // An error loses only this picture: end is still Next, so the player moves on and the loop
      // continues.
      try {
        ++started_;
        host_.ShowProgress(started_, count_, PercentText(started_, count_));
        host_.ProcessEvents();
        file_name = OutputFileName(folder_, base_, options_.format, index, count_);
        last_file_name_ = file_name;
        end = MakePicture(file_name);
      } catch (const std::exception& error) {
        ++report_.pictures_failed;
        report_.errors.push_back(ErrorLine(file_name, error));
      }
      if (end == PassEnd::LeaveLoop) return;
      // A failed step is recorded without raising pictures_failed, because the picture of this
      // pass has already been counted.
      try {
        MoveOn();
        if (host_.StopRequested()) return EndLoop(RunOutcome::Stopped);
      } catch (const std::exception& error) {
        report_.errors.push_back(ErrorLine(file_name, error));
      }
    }
  }

  void EndLoop(RunOutcome outcome) { report_.outcome = outcome; }

  // Sub-steps 4 to 9 of a pass: ask, grab, resize, effect, use, end of movie.
  PassEnd MakePicture(const std::string& file_name) {
    // Asking before the grab spares the rendering of a declined picture.
    if (!yes_to_all_ && std::filesystem::exists(file_name)) {
      // Without a slash rfind returns npos, and npos + 1 wraps to 0, so the whole name is used.
      const OverwriteQuestion question =
          MakeOverwriteQuestion(file_name.substr(file_name.rfind('/') + 1));
      const MessageAnswer answer =
          host_.ShowMessage(MessageKind::OverwriteQuery, question.text, question.hint);
      host_.ProcessEvents();
      if (answer.cancelled) {
        // Takes the cancelled pass back out, because Report compares the skipped pictures with
        // passes_.
        --passes_;
        EndLoop(RunOutcome::Cancelled);
        return PassEnd::LeaveLoop;
      }
      // Also covers a message closed without a button, which leaves all three answers clear.
      if (!answer.accepted) {
        ++report_.pictures_skipped;
        return PassEnd::Next;
      }
      // One question for the one animation file.
      if (answer.yes_to_all || options_.format == OutputFormat::AnimatedGif) yes_to_all_ = true;
    }

    const int width = options_.output_width;
    const int height = options_.output_height;
    Picture picture = host_.GrabFrame(width, height);
    // The test uses the movie's size because the grabbed picture already has the output size; a
    // run at the movie's own size is not resampled.
    if (options_.movie_width != width || options_.movie_height != height) {
      picture = imaging::Resample(picture, width, height, options_.filter);
    }
    imaging::ApplyEffect(picture, options_.effect);
    host_.ProcessEvents();

    if (!output_->Add(picture, file_name)) return PassEnd::LeaveLoop;  // "Best" strip is full
    ++report_.pictures_made;
    if (options_.format != OutputFormat::AnimatedGif) report_.files_written.push_back(file_name);

    // Timed capture ignores the movie's position, since its player may be at the last frame and
    // still have pictures to take.
    if (!timed_ && host_.CurrentFrame() >= host_.TotalFrames() - 1) return PassEnd::LeaveLoop;
    return PassEnd::Next;
  }

  void MoveOn() {
    if (!timed_) {
      host_.GotoFrame(host_.CurrentFrame() + step_);
    } else {
      host_.Pause(kTimedCapturePause);
      host_.ProcessEvents();
    }
  }

  void FinishOutput() {
    host_.ShowBusy(true);
    try {
      if (const auto written = output_->Finish(host_)) report_.files_written.push_back(*written);
    } catch (const std::exception& error) {
      finish_error_ = ErrorLine(last_file_name_, error);
      report_.errors.push_back(finish_error_);
    }
    output_.reset();
    host_.ShowBusy(false);
    if (options_.format == OutputFormat::AnimatedGif && report_.pictures_made > 0) {
      report_.delay_text = ParseGifDelay(options_.gif.delay_text).text;
    }
  }

  void Report() {
    // A cancelled animation ends without a closing message, while cancelled stills go on, as some
    // files may already be written.
    if (options_.format == OutputFormat::AnimatedGif && report_.outcome == RunOutcome::Cancelled) {
      host_.ProcessEvents();
      return;
    }
    host_.ShowProgress(started_, count_, "100 %");
    if (!finish_error_.empty()) {
      // The animation could not be written: say so instead of offering its folder.
      host_.ProcessEvents();
      Notice(finish_error_);
    } else if (report_.pictures_skipped != passes_) {
      // Reached unless every pass was skipped: 5 passes with 3 skipped ask the question, 3 with 3
      // do not, and neither does a run stopped before its first pass (0 and 0).
      host_.ProcessEvents();
      const MessageAnswer answer = host_.ShowMessage(MessageKind::Confirm, kFinishedText, {});
      if (answer.accepted) host_.OpenFolder(FolderOf(last_file_name_));
    }
    host_.ProcessEvents();
  }

  // Refers to the copy made in Start, which outlives this object.
  const ConversionOptions& options_;
  ConversionHost& host_;
  imaging::SaveParams& save_params_;
  RunReport report_;

  bool timed_ = false;
  int count_ = 0;
  std::int64_t step_ = 1;
  std::string folder_;
  std::string base_;
  std::unique_ptr<PictureOutput> output_;

  int started_ = 0;  // the progress counter
  int passes_ = 0;  // passes that went beyond the stop check and were not cancelled
  bool yes_to_all_ = false;
  std::string last_file_name_;
  std::string finish_error_;
};

}  // namespace

bool ExceedsBestLimit(const ConversionOptions& options) {
  // Multiplies in 64 bits because the product can exceed an int. At 640 x 480 a picture has 307200
  // pixels, so 354 pictures (108748800) are accepted and 355 (109056000) are refused.
  const std::int64_t pixels = std::int64_t{options.output_width} * options.output_height;
  const std::int64_t count = ComputeCaptureCount(options.start_frame, options.end_frame,
                                                 options.frames_per_capture);
  return pixels * count > kBestPixelLimit;
}

RunReport Converter::Start(const ConversionOptions& given) {
  if (running_) return ReportOf(RunOutcome::AlreadyRunning);
  ConversionOptions options = given;
  // The negated comparison also turns NaN into 1. It comes before the limit check, which computes
  // the capture count from this value.
  if (!(options.frames_per_capture > 0)) options.frames_per_capture = 1;
  if (options.gif.quality == GifQuality::Best && ExceedsBestLimit(options)) {
    host_.ProcessEvents();
    host_.ShowMessage(MessageKind::Notice, kBestTooLargeText, {});
    return ReportOf(RunOutcome::Refused);
  }
  RunningFlag running(running_);
  return Run(options, host_, save_params_).Execute();
}

}  // namespace tarnwick::conversion
