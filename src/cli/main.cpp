// tarnwick-cli: the movie engine from the command line, one subcommand per file.
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/command_line.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return tarnwick::cli::RunCommandLine(
      args, {std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) == 1, ::isatty(STDOUT_FILENO) == 1});
}
