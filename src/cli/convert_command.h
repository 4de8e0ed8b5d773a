// `tarnwick-cli convert MOVIE.swf|FOLDER ... [options]`: the conversion run of
// the converter from the command line, for one movie or a batch.
#pragma once

#include <span>
#include <string>

#include "cli/movie_job.h"
#include "cli/player_host.h"

namespace tarnwick::cli {

// Returns the process exit code.
int runConvert(std::span<const std::string> args, Console console);

}  // namespace tarnwick::cli
