// tarnwick-cli: the movie engine from the command line, one subcommand per file.
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/convert_command.h"
#include "cli/frame_command.h"
#include "cli/info_command.h"
#include "cli/trace_command.h"

namespace {

constexpr const char* kUsage =
    "usage: tarnwick-cli <command> [arguments]\n"
    "commands:\n"
    "  info MOVIE.swf [--json]   header, frame size and rate, frame count, tag counts\n"
    "  frame MOVIE.swf (--frame N | --ticks N) [--size WxH] [--quality low|medium|high] -o OUT.png\n"
    "                            one frame rendered as a PNG picture\n"
    "  trace MOVIE.swf (--frames N | --ticks N [--tick-ms MS])\n"
    "                            plays the movie and prints its trace() lines\n"
    "  convert MOVIE.swf [options]  the movie as an animated GIF or still pictures\n"
    "                            (tarnwick-cli convert --help lists the options)\n";

}  // namespace

int main(int argc, char** argv) {
  // The program's own name is left out, so args[0] is the command.
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Help that was asked for goes to the output with code 0. A call without arguments is an error,
  // so the same text goes to the error stream with code 2.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? std::cerr : std::cout) << kUsage;
    return args.empty() ? 2 : 0;
  }
  // args holds at least the command here, so subspan(1) is valid, and empty when nothing follows.
  // The span only views args, which lives until main returns.
  const std::span<const std::string> rest = std::span(args).subspan(1);
  if (args[0] == "info") return tarnwick::cli::runInfo(rest, std::cout, std::cerr);
  if (args[0] == "frame") return tarnwick::cli::runFrame(rest, std::cout, std::cerr);
  if (args[0] == "trace") return tarnwick::cli::runTrace(rest, std::cout, std::cerr);
  if (args[0] == "convert") {
    // The two flags tell whether input and output are terminals; the batch uses them for its
    // questions and its display.
    return tarnwick::cli::runConvert(
        rest, {std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) == 1, ::isatty(STDOUT_FILENO) == 1});
  }
  std::cerr << "tarnwick-cli: unknown command \"" << args[0] << "\"\n" << kUsage;
  return 2;
}
