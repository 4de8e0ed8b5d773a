// `tarnwick-cli convert` with several movies or folders: each movie converted
// as on its own, several at a time, one failure not stopping the others.
#pragma once

#include "cli/convert_args.h"
#include "cli/player_host.h"

namespace tarnwick::cli {

// Converts the movies of `parsed.inputs`; returns the exit code: 0 when every
// movie was converted or skipped, 1 when some failed or were stopped, 2 when
// the destination or the report cannot be written.
int RunBatch(const ConvertArgs& parsed, Console console);

}  // namespace tarnwick::cli
