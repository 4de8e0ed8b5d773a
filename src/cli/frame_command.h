// `tarnwick-cli frame MOVIE.swf (--frame N | --ticks N) [--size WxH]
// [--quality low|medium|high] -o OUT.png`: one rendered frame as a PNG.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace tarnwick::cli {

// `tarnwick-cli frame --help`.
extern const char* const kFrameHelp;

// Returns the process exit code; errors go to `err`.
int runFrame(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace tarnwick::cli
