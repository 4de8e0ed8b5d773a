// `tarnwick-cli trace MOVIE.swf (--frames N | --ticks N [--tick-ms MS])`:
// plays a movie and prints what its scripts trace.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace tarnwick::cli {

extern const char* const kTraceHelp;

// Returns the process exit code; trace lines go to `out`, errors to `err`.
int runTrace(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace tarnwick::cli
