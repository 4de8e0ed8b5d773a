/*
 * Converts one movie and describes the outcome in a result, whatever happens on the way. The
 * checks run first and each can end the job early: the file, its loading, the resolved arguments,
 * the size, pictures that already exist and the destination folder. Only then does the converter
 * run on a player set to the start frame, and its report is turned into a status, a message and an
 * exit code. Exceptions become a failed result too, so a batch can go on with its next movie.
 */
#include "cli/movie_job.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>

#include "cli/output_size.h"
#include "conversion/file_naming.h"
#include "conversion/work_area.h"
#include "swf/player.h"

namespace tarnwick::cli {
namespace {

namespace fs = std::filesystem;
using conversion::OutputFormat;
using conversion::RunOutcome;

// The movie's frame size as the main window takes it: twips div 20, a side
// below one pixel replaced by the movie panel's.
void MovieSize(const swf::Player& player, int& width, int& height) {
  const swf::Rect stage = player.stageRect();
  width = stage.width() / 20;
  height = stage.height() / 20;
  // Each side is replaced on its own: a stage of 4000 x 10 twips gives 200 x 0 and so becomes 200
  // x 318.
  if (width < 1) width = 478;
  if (height < 1) height = 318;
}

// A file whose size cannot be read, such as a missing one, adds nothing and raises no error.
std::uintmax_t TotalSize(const std::vector<std::string>& files) {
  std::uintmax_t bytes = 0;
  for (const std::string& file : files) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (!error) bytes += size;
  }
  return bytes;
}

// Returns nothing, which lets Convert leave with "return Fail(...)" in one statement.
void Fail(MovieResult& result, int exit_code, std::string message) {
  result.status = MovieStatus::Failed;
  result.exit_code = exit_code;
  result.message = std::move(message);
}

// Status and message of a run that went, from its report.
void TakeReport(MovieResult& result, const conversion::ConversionOptions& options,
                conversion::RunReport report) {
  result.outputs = report.files_written;
  result.pictures = report.pictures_made;
  // A stop that came after the last picture cut nothing short.
  const bool whole = report.pictures_made + report.pictures_skipped + report.pictures_failed >= report.picture_count;
  // For example, 7 made, 2 skipped and 1 failed out of 10 are all accounted for, so the stop is
  // dropped and the errors alone decide between done and failed. A cancelled run keeps its outcome
  // even when it is whole.
  if (report.outcome == RunOutcome::Stopped && whole) report.outcome = RunOutcome::Finished;
  switch (report.outcome) {
    case RunOutcome::Refused:
    case RunOutcome::Rejected:
    case RunOutcome::AlreadyRunning:
      // The reason comes from the host's notices, so they must be in the result before this
      // function is called.
      Fail(result, kConvertRefused, result.notices.empty() ? "refused" : result.notices.front());
      break;
    case RunOutcome::Stopped:
    case RunOutcome::Cancelled:
      result.status = MovieStatus::Stopped;
      result.exit_code = kConvertPartial;
      result.message = (report.outcome == RunOutcome::Cancelled ? "cancelled after " : "after ") +
                       std::to_string(report.pictures_made) + " of " + std::to_string(report.picture_count) +
                       " pictures";
      // An animation cut short would pass for a finished one.
      if (options.format == OutputFormat::AnimatedGif && !result.outputs.empty()) {
        // Only the animation is removed; still pictures written before a stop are complete files
        // and are kept.
        for (const std::string& file : result.outputs) {
          std::error_code ignored;
          fs::remove(file, ignored);
        }
        // Cleared so that the result names no removed file and the size below does not count one.
        result.outputs.clear();
        result.message += "; the animation cut short is not kept";
      }
      break;
    case RunOutcome::Finished:
      if (!report.errors.empty()) {
        Fail(result, kConvertPartial, report.errors.front());
        if (report.errors.size() > 1) result.message += " (and " + std::to_string(report.errors.size() - 1) + " more)";
      } else {
        // A finished run without errors is done even if some pictures were skipped; the message
        // then says how many were kept.
        result.status = MovieStatus::Done;
        result.exit_code = kConvertDone;
        if (report.pictures_skipped > 0)
          result.message = "kept " + std::to_string(report.pictures_skipped) + " existing picture(s)";
      }
      break;
  }
  // Comes after the switch, which may have removed the outputs.
  result.bytes = TotalSize(result.outputs);
  // Moved last, since everything above still reads the report.
  result.report = std::move(report);
}

// The files a run of `options` writes when every picture is made.
std::vector<std::string> PlannedOutputs(const conversion::ConversionOptions& options) {
  const std::string folder = conversion::DestinationFolder(options);
  const std::string base = conversion::MovieBaseName(options.movie_path);
  if (options.format == OutputFormat::AnimatedGif) {
    // An animation is a single file, hence index 0 of 1, however many pictures go into it.
    return {conversion::OutputFileName(folder, base, options.format, 0, 1)};
  }
  const bool timed = options.manual || options.last_frame == 0;
  // A timed capture has its count given; otherwise the count follows from the frame range and the
  // step between captures.
  const int count = timed ? options.manual_count
                          : conversion::ComputeCaptureCount(options.start_frame, options.end_frame,
                                                            options.frames_per_capture);
  std::vector<std::string> files;
  for (int index = 0; index < count; ++index) {
    files.push_back(conversion::OutputFileName(folder, base, options.format, index, count));
  }
  return files;
}

void Convert(ConvertArgs& args, const MovieEntry& movie, bool skip_existing, Console console,
             HostHooks hooks, MovieResult& result) {
  if (!movie.problem.empty()) return Fail(result, kConvertRefused, movie.problem);
  std::error_code error;
  // The overload with an error code does not throw, so a path that cannot be examined is refused
  // like a missing one.
  if (!fs::is_regular_file(args.movie, error)) return Fail(result, kConvertRefused, "no such movie file");
  swf::Player player;
  player.SetMovie(args.movie);
  if (player.ReadyState() != swf::Player::kReadyStateComplete)
    return Fail(result, kConvertRefused, "cannot read the movie: " + player.LoadError());
  int width = 0, height = 0;
  MovieSize(player, width, height);
  // Fills in the unset values of args in place; the lines below depend on that.
  if (std::string problem = ResolveConvertArgs(args, player.TotalFrames(), width, height); !problem.empty())
    return Fail(result, kConvertBadArguments, std::move(problem));
  if (!args.width && !SizeProblem(width, height).empty())
    return Fail(result, kConvertRefused, StageProblem(player.stageRect()));

  conversion::ConversionOptions& options = args.options;
  // Tested before any folder is made, so a skipped movie leaves the disk as it was. One missing
  // file is enough to run the conversion.
  if (skip_existing) {
    const std::vector<std::string> planned = PlannedOutputs(options);
    if (std::all_of(planned.begin(), planned.end(), [](const std::string& file) {
          std::error_code ignored;
          return fs::exists(file, ignored);
        })) {
      result.status = MovieStatus::Skipped;
      result.exit_code = kConvertDone;
      result.message = "its pictures exist";
      result.outputs = planned;
      result.bytes = TotalSize(planned);
      return;
    }
  }
  // FolderProblem accepts a missing folder only if its parent exists, so "out/a/b" would be
  // refused while "out/a" is missing. An existing folder is no error here, so movies that share
  // one can be converted side by side.
  if (options.destination == conversion::Destination::Folder && !movie.sub_folder.empty()) {
    fs::create_directories(options.folder, error);
    if (error) return Fail(result, kConvertRefused, options.folder + ": cannot make the folder: " + error.message());
  }
  if (std::string problem = FolderProblem(options); !problem.empty())
    return Fail(result, kConvertRefused, std::move(problem));

  // The run begins at the start frame, stopped.
  PlayerHost host(player, console, args.overwrite, std::move(hooks));
  host.GotoFrame(options.start_frame);
  conversion::Converter converter(host);
  conversion::RunReport report = converter.Start(options);
  result.notices = host.notices();
  TakeReport(result, options, std::move(report));
}

}  // namespace

std::string_view StatusName(MovieStatus status) {
  switch (status) {
    case MovieStatus::Done:
      return "done";
    case MovieStatus::Skipped:
      return "skipped";
    case MovieStatus::Failed:
      return "failed";
    case MovieStatus::Stopped:
      return "stopped";
  }
  return "failed";
}

// Takes the arguments by value because resolving them changes them; the caller's copy stays as it
// was.
MovieResult ConvertMovie(ConvertArgs args, const MovieEntry& movie, bool skip_existing, Console console,
                         HostHooks hooks) {
  MovieResult result;
  result.input = movie.path;
  args.movie = movie.path;
  const auto began = std::chrono::steady_clock::now();
  try {
    Convert(args, movie, skip_existing, console, std::move(hooks), result);
  } catch (const std::exception& error) {
    // Replaces the status, code and message, while fields that were already filled keep their
    // values.
    Fail(result, kConvertPartial, error.what());
  }
  // Measured outside the try block, so a failed movie gets its time as well.
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return result;
}

// Returns an empty text when the folder can take files or can be made in its parent. Making an
// entry in a folder needs both write and search permission, so both are tested.
std::string FolderProblem(const conversion::ConversionOptions& options) {
  // Trailing slashes are dropped below because the parent of "out/" is "out" itself, the very
  // folder that may be missing. A lone "/" is kept.
  std::string folder = conversion::DestinationFolder(options);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  fs::path checked = folder.empty() ? fs::path(".") : fs::path(folder);
  std::error_code error;
  std::string problem;
  if (!fs::exists(checked, error)) {
    // The parent must take the new folder.
    checked = checked.parent_path();
    // A bare name such as "out" has an empty parent path, which means the current folder.
    if (checked.empty()) checked = ".";
    if (!fs::is_directory(checked, error)) {
      problem = ": no such folder";
    } else if (::access(checked.c_str(), W_OK | X_OK) != 0) {
      problem = ": folder is not writable";
    }
  } else if (!fs::is_directory(checked, error)) {
    problem = ": not a folder";
  } else if (::access(checked.c_str(), W_OK | X_OK) != 0) {
    problem = ": folder is not writable";
  }
  // The path is the one that was tested: for a missing "new/pics" under a missing "new" the text
  // is "new: no such folder".
  return problem.empty() ? problem : checked.string().append(problem);
}

}  // namespace tarnwick::cli
