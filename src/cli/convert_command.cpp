#include "cli/convert_command.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "cli/help_text.h"
#include "cli/output_size.h"
#include "conversion/converter.h"
#include "conversion/file_naming.h"
#include "swf/player.h"

namespace tarnwick::cli {
namespace {

using conversion::RunOutcome;

constexpr const char* kName = "tarnwick-cli convert: ";

// The movie's frame size as the main window takes it: twips div 20, a side
// below one pixel replaced by the movie panel's.
void MovieSize(const swf::Player& player, int& width, int& height) {
  const swf::Rect stage = player.stageRect();
  width = stage.width() / 20;
  height = stage.height() / 20;
  if (width < 1) width = 478;
  if (height < 1) height = 318;
}

// Empty when pictures can be written into the destination, otherwise why not.
// A missing folder is made by the run, one level deep.
std::string FolderProblem(const conversion::ConversionOptions& options) {
  std::string folder = conversion::DestinationFolder(options);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::filesystem::path checked = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
  std::error_code error;
  std::string problem;
  if (!std::filesystem::exists(checked, error)) {
    // The parent must take the new folder.
    checked = checked.parent_path();
    if (checked.empty()) checked = ".";
    if (!std::filesystem::is_directory(checked, error)) {
      problem = ": no such folder";
    } else if (::access(checked.c_str(), W_OK | X_OK) != 0) {
      problem = ": folder is not writable";
    }
  } else if (!std::filesystem::is_directory(checked, error)) {
    problem = ": not a folder";
  } else if (::access(checked.c_str(), W_OK | X_OK) != 0) {
    problem = ": folder is not writable";
  }
  return problem.empty() ? problem : checked.string().append(problem);
}

void PrintSummary(const conversion::RunReport& report, double seconds, std::ostream& out) {
  // The first and the last file name stand for the whole series.
  const auto& files = report.files_written;
  if (!files.empty()) out << "wrote " << files.front() << "\n";
  if (files.size() > 2) out << "  ...\n";
  if (files.size() > 1) out << "wrote " << files.back() << "\n";
  char time[32];
  std::snprintf(time, sizeof time, "%.2f s", seconds);
  out << report.files_written.size() << " file(s) written, " << report.pictures_skipped << " skipped, "
      << report.pictures_failed << " failed, " << time << "\n";
}

int ExitCode(const conversion::RunReport& report) {
  switch (report.outcome) {
    case RunOutcome::Refused:
    case RunOutcome::Rejected:
    case RunOutcome::AlreadyRunning:
      return kConvertRefused;
    case RunOutcome::Stopped:
    case RunOutcome::Cancelled:
      return kConvertPartial;
    case RunOutcome::Finished:
      break;
  }
  return report.errors.empty() ? kConvertDone : kConvertPartial;
}

}  // namespace

int runConvert(std::span<const std::string> args, Console console) {
  ConvertArgs parsed;
  if (const std::string problem = ParseConvertArgs(args, parsed); !problem.empty()) {
    console.err << kName << problem << "\n"
                << UsageLine(kConvertUsage) << "(tarnwick-cli convert --help lists the options)\n";
    return kConvertBadArguments;
  }
  if (parsed.help) {
    console.out << kConvertUsage;
    return kConvertDone;
  }

  swf::Player player;
  std::error_code error;
  if (!std::filesystem::is_regular_file(parsed.movie, error)) {
    console.err << kName << parsed.movie << ": no such movie file\n";
    return kConvertRefused;
  }
  player.SetMovie(parsed.movie);
  if (player.ReadyState() != swf::Player::kReadyStateComplete) {
    console.err << kName << parsed.movie << ": cannot read the movie: " << player.LoadError() << "\n";
    return kConvertRefused;
  }
  int width = 0, height = 0;
  MovieSize(player, width, height);
  if (const std::string problem = ResolveConvertArgs(parsed, player.TotalFrames(), width, height); !problem.empty()) {
    console.err << kName << problem << "\n";
    return kConvertBadArguments;
  }
  if (!parsed.width && !SizeProblem(width, height).empty()) {
    console.err << kName << parsed.movie << ": " << StageProblem(player.stageRect()) << "\n";
    return kConvertRefused;
  }
  if (const std::string problem = FolderProblem(parsed.options); !problem.empty()) {
    console.err << kName << problem << "\n";
    return kConvertRefused;
  }

  // The run begins at the start frame, stopped.
  PlayerHost host(player, console, parsed.overwrite);
  host.GotoFrame(parsed.options.start_frame);
  conversion::Converter converter(host);
  const auto began = std::chrono::steady_clock::now();
  const conversion::RunReport report = converter.Start(parsed.options);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;

  if (console.output_is_terminal) console.out << "\n";
  for (const std::string& notice : host.notices()) console.err << kName << notice << "\n";
  for (const std::string& problem : report.errors) console.err << kName << problem << "\n";
  if (report.outcome == RunOutcome::Cancelled) console.err << kName << "cancelled\n";
  if (report.outcome != RunOutcome::Refused && report.outcome != RunOutcome::Rejected)
    PrintSummary(report, took.count(), console.out);
  return ExitCode(report);
}

}  // namespace tarnwick::cli
