/*
 * Runs the convert command: it parses the arguments, hands several movies or folders to the batch,
 * and converts a single movie itself. For a single movie the result goes to the optional report
 * first and is then printed, with problems on the error stream and the summary on the output
 * stream. The exit code is the movie's own, or the one the batch returns.
 */
#include "cli/convert_command.h"

#include <cstdio>
#include <ostream>

#include "cli/batch_report.h"
#include "cli/convert_batch.h"
#include "cli/help_text.h"
#include "cli/movie_list.h"
#include "cli/stop_signal.h"

namespace tarnwick::cli {
namespace {

using conversion::RunOutcome;

constexpr const char* kName = "tarnwick-cli convert: ";

// Needs a result that holds a report. One file gives one line, two give two, and ten give the
// first, an ellipsis and the last.
void PrintSummary(const MovieResult& result, std::ostream& out) {
  // The first and the last file name stand for the whole series.
  const auto& files = result.outputs;
  if (!files.empty()) out << "wrote " << files.front() << "\n";
  if (files.size() > 2) out << "  ...\n";
  if (files.size() > 1) out << "wrote " << files.back() << "\n";
  char time[32];
  std::snprintf(time, sizeof time, "%.2f s", result.seconds);
  out << files.size() << " file(s) written, " << result.report->pictures_skipped << " skipped, "
      << result.report->pictures_failed << " failed, " << time << "\n";
}

// What became of a single movie, as the command has always told it.
void PrintResult(const MovieResult& result, Console console) {
  // Without a report the conversion run did not complete: the movie was skipped, was refused
  // beforehand, or threw. The message is then all there is to tell.
  if (!result.report) {
    if (result.status == MovieStatus::Skipped) {
      console.out << result.input << ": skipped, " << result.message << "\n";
    } else {
      console.err << kName << result.input << ": " << result.message << "\n";
    }
    return;
  }
  const conversion::RunReport& report = *result.report;
  if (console.output_is_terminal) console.out << "\n";
  for (const std::string& notice : result.notices) console.err << kName << notice << "\n";
  for (const std::string& problem : report.errors) console.err << kName << problem << "\n";
  if (report.outcome == RunOutcome::Cancelled) console.err << kName << "cancelled\n";
  if (report.outcome == RunOutcome::Stopped) console.err << kName << "stopped\n";
  if (report.outcome != RunOutcome::Refused && report.outcome != RunOutcome::Rejected) PrintSummary(result, console.out);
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

  // Lives until the function returns, so it covers both the batch and the single movie below.
  const StopSignal stop_signal;
  if (IsBatch(parsed.inputs)) return RunBatch(parsed, console);

  BatchReport report;
  if (!parsed.report.empty()) {
    if (const std::string problem = report.Open(parsed.report); !problem.empty()) {
      console.err << kName << problem << "\n";
      return kConvertBadArguments;
    }
  }
  HostHooks hooks;
  hooks.stop_requested = StopSignalled;
  // The other entry fields stay empty: there is no sub-folder to make and no problem found
  // beforehand.
  const MovieResult result = ConvertMovie(parsed, {parsed.movie, {}, {}}, parsed.skip_existing, console, hooks);
  report.Write(result);
  PrintResult(result, console);
  return result.exit_code;
}

}  // namespace tarnwick::cli
