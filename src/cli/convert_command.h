// `tarnwick-cli convert MOVIE.swf [options]`: the conversion run of the
// converter from the command line.
#pragma once

#include <span>
#include <string>

#include "cli/player_host.h"

namespace tarnwick::cli {

enum ConvertExit { kConvertDone = 0, kConvertPartial = 1, kConvertBadArguments = 2, kConvertRefused = 3 };

// Returns the process exit code.
int runConvert(std::span<const std::string> args, Console console);

}  // namespace tarnwick::cli
