// `tarnwick-cli info MOVIE.swf [--json]`: what a movie's file says about it.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace tarnwick::cli {

// `tarnwick-cli info --help`.
extern const char* const kInfoHelp;

// Returns the process exit code; output goes to `out`, errors to `err`.
int runInfo(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace tarnwick::cli
