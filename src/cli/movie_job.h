// One movie of a convert command, from its file to its pictures, with what
// became of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/convert_args.h"
#include "cli/movie_list.h"
#include "cli/player_host.h"
#include "conversion/converter.h"

namespace tarnwick::cli {

enum ConvertExit { kConvertDone = 0, kConvertPartial = 1, kConvertBadArguments = 2, kConvertRefused = 3 };

enum class MovieStatus { Done, Skipped, Failed, Stopped };

struct MovieResult {
  std::string input;
  MovieStatus status = MovieStatus::Failed;
  std::string message;             // one line: why it failed or stopped, or what was kept
  int exit_code = kConvertDone;    // what the command returns for this movie alone
  std::vector<std::string> outputs;  // files written, or those found when skipped
  int pictures = 0;                // pictures made
  std::uintmax_t bytes = 0;        // size of the outputs
  double seconds = 0;
  // When the conversion ran: its report and the notices it showed.
  std::optional<conversion::RunReport> report;
  std::vector<std::string> notices;
};

std::string_view StatusName(MovieStatus status);

// Converts `movie` with `args` (whose `movie` is set to it). A movie found in
// a sub-folder gets that sub-folder made under the destination folder. With
// `skip_existing`, a movie whose planned outputs all exist is not converted.
// Never throws.
MovieResult ConvertMovie(ConvertArgs args, const MovieEntry& movie, bool skip_existing, Console console,
                         HostHooks hooks);

// Empty when pictures can be written into the destination, otherwise why not.
// A missing folder is made by the run, one level deep.
std::string FolderProblem(const conversion::ConversionOptions& options);

}  // namespace tarnwick::cli
