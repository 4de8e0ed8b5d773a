/*
 * Converts a list of movies on several threads and sums up how each one ended. Every movie found
 * first gets its own arguments and is checked for clashing output files; the workers then take the
 * movies in turn through a shared counter and store each result at the movie's own index. A stop
 * signal or a cancelled run keeps further movies from starting, and their places stay empty. The
 * results are summed up only after the workers have been joined, and the exit code follows from
 * the counts.
 */
#include "cli/convert_batch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <thread>

#include "cli/batch_display.h"
#include "cli/batch_report.h"
#include "cli/movie_job.h"
#include "cli/movie_list.h"
#include "cli/stop_signal.h"
#include "conversion/file_naming.h"

namespace tarnwick::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "tarnwick-cli convert: ";

// The arguments are a full copy for each movie, because the destination folder and the movie path
// differ from one movie to the next.
struct PlannedMovie {
  MovieEntry entry;
  ConvertArgs args;
};

// Each movie's arguments: a movie found in a sub-folder writes into that
// sub-folder of --to-folder. Two movies that would write the same files are
// refused after the first.
std::vector<PlannedMovie> Plan(const ConvertArgs& parsed, std::vector<MovieEntry> movies) {
  std::vector<PlannedMovie> planned;
  std::map<fs::path, std::string> claimed;  // destination folder / base name -> movie
  for (MovieEntry& entry : movies) {
    ConvertArgs args = parsed;
    args.movie = entry.path;
    args.options.movie_path = entry.path;
    conversion::ConversionOptions& options = args.options;
    // With "out" as the folder and "a/b" as the sub-folder, this movie writes into "out/a/b". It
    // has to come before the key below, which is built from the changed folder.
    if (options.destination == conversion::Destination::Folder && !entry.sub_folder.empty()) {
      options.folder = (fs::path(options.folder) / entry.sub_folder).string();
    }
    // A movie that already has a problem writes nothing, so it claims no files and cannot block a
    // later one.
    if (entry.problem.empty()) {
      std::error_code error;
      const fs::path folder = conversion::DestinationFolder(options);
      // Made absolute and normalized, so that "out" and "./out" in the same working directory give
      // one key.
      const fs::path key = (fs::absolute(folder, error) / conversion::MovieBaseName(entry.path)).lexically_normal();
      const auto [it, first] = claimed.emplace(key, entry.path);
      // The movie stays in the list with its problem set, so ConvertMovie reports it as refused
      // and the totals still count it.
      if (!first) entry.problem = "it would write the same files as " + it->second;
    }
    planned.push_back({std::move(entry), std::move(args)});
  }
  return planned;
}

// hardware_concurrency may return 0 when the number is not known, hence the lower bound of 1.
int DefaultJobs() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// The closing lines; returns the exit code.
int Summarize(const std::vector<std::optional<MovieResult>>& results, double seconds, Console console) {
  std::map<MovieStatus, int> counts;
  int not_started = 0;
  std::int64_t pictures = 0;
  for (const auto& result : results) {
    if (!result) {
      ++not_started;
      continue;
    }
    ++counts[result->status];
    pictures += result->pictures;
    if (result->status == MovieStatus::Failed) console.err << "failed: " << result->input << ": " << result->message << "\n";
  }
  char time[32];
  std::snprintf(time, sizeof time, "%.2f s", seconds);
  console.out << results.size() << " movie(s): " << counts[MovieStatus::Done] << " converted, "
              << counts[MovieStatus::Skipped] << " skipped, " << counts[MovieStatus::Failed] << " failed, "
              << counts[MovieStatus::Stopped] << " stopped, " << not_started << " not started, " << pictures
              << " picture(s), " << time << "\n";
  const int left = counts[MovieStatus::Stopped] + not_started;
  if (left > 0) console.err << kName << "stopped: " << left << " movie(s) left to convert\n";
  // A stopped or unstarted movie counts like a failed one: 3 converted, 1 stopped and 1 not
  // started leave 2 and give kConvertPartial. Skipped movies do not spoil the result.
  return counts[MovieStatus::Failed] + left == 0 ? kConvertDone : kConvertPartial;
}

}  // namespace

int RunBatch(const ConvertArgs& parsed, Console console) {
  if (parsed.options.destination == conversion::Destination::Folder) {
    if (const std::string problem = FolderProblem(parsed.options); !problem.empty()) {
      console.err << kName << problem << "\n";
      return kConvertBadArguments;
    }
  }
  BatchReport report;
  if (!parsed.report.empty()) {
    if (const std::string problem = report.Open(parsed.report); !problem.empty()) {
      console.err << kName << problem << "\n";
      return kConvertBadArguments;
    }
  }
  const std::vector<PlannedMovie> movies = Plan(parsed, FindMovies(parsed.inputs, parsed.recursive));
  if (movies.empty()) {
    console.out << "no movies found\n";
    return kConvertDone;
  }

  // Never more workers than movies: 8 jobs for 3 movies make 3 slots.
  const int slots = std::min(parsed.jobs.value_or(DefaultJobs()), static_cast<int>(movies.size()));
  // Questions only while one movie runs at a time; otherwise --overwrite ask keeps files.
  Console job_console = console;
  job_console.input_is_terminal = console.input_is_terminal && slots == 1;
  BatchDisplay display(console.out, console.output_is_terminal, static_cast<int>(movies.size()), slots);
  std::atomic<bool> cancelled{false};
  const auto stop_requested = [&] { return StopSignalled() || cancelled.load(); };
  std::atomic<std::size_t> next{0};
  // Sized before the workers start and never resized, so each worker can write its own element
  // without a lock.
  std::vector<std::optional<MovieResult>> results(movies.size());

  const auto work = [&](int slot) {
    // The index is taken before the stop check, so one taken after a stop is given up and its
    // empty result counts as not started.
    for (std::size_t index = next++; index < movies.size() && !stop_requested(); index = next++) {
      HostHooks hooks{[&display, slot](int value, int maximum) { display.Progress(slot, value, maximum); },
                      [&display] { display.Break(); }, stop_requested};
      MovieResult result = ConvertMovie(movies[index].args, movies[index].entry, parsed.skip_existing,
                                        job_console, std::move(hooks));
      // Cancel, the answer to an overwrite question, ends the batch.
      if (result.report && result.report->outcome == conversion::RunOutcome::Cancelled) cancelled = true;
      display.Finished(slot, result);
      report.Write(result);
      // Moved only now, because the display and the report above still read the result.
      results[index] = std::move(result);
    }
  };
  const auto began = std::chrono::steady_clock::now();
  {
    // The jthreads join at the end of this block, so after it every result is in place.
    std::vector<std::jthread> workers;
    for (int slot = 0; slot < slots; ++slot) workers.emplace_back(work, slot);
  }
  display.Break();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
  return Summarize(results, took.count(), console);
}

}  // namespace tarnwick::cli
