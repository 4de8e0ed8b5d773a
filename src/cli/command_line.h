// The command line of tarnwick-cli: one entry per subcommand, with its help
// text; --help and --version for the program and every subcommand.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/player_host.h"

namespace tarnwick::cli {

struct Command {
  std::string_view name;
  std::string_view summary;  // its line in the program's usage
  // The text of `tarnwick-cli NAME --help`, beginning with the usage line.
  std::string_view (*help)();
  int (*run)(std::span<const std::string> args, const Console& console);
};

// Every subcommand, in the order the usage lists them.
std::span<const Command> Commands();

// Runs the arguments after the program name; returns the exit code: 0 done,
// 2 bad arguments, otherwise the subcommand's own.
int RunCommandLine(std::span<const std::string> args, const Console& console);

}  // namespace tarnwick::cli
