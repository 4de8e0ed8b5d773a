/*
 * Looks up the first argument in a table of subcommands and runs the match with the remaining
 * arguments. RunCommandLine answers help and version requests itself, so a subcommand runs only
 * when neither -h nor --help is among its arguments. The same table supplies the command list of
 * the program's help. A missing or unknown command is reported on the error stream with code 2,
 * while help and version go to the output stream with code 0.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <exception>
#include <ostream>

#include "cli/convert_args.h"
#include "cli/convert_command.h"
#include "cli/frame_command.h"
#include "cli/help_text.h"
#include "cli/info_command.h"
#include "cli/trace_command.h"
#include "version/product_version.h"

namespace tarnwick::cli {
namespace {

constexpr std::string_view kProgramUsage =
    "usage: tarnwick-cli COMMAND [arguments]\n"
    "       tarnwick-cli (--help | --version)\n";

// A new subcommand is one more entry; the manual page and the bash
// completion list the commands too (their tests compare them with --help).
const std::array<Command, 4> kCommands = {{
    {"info", "header, frame size and rate, frame count, tag counts",
     [] { return std::string_view(kInfoHelp); },
     [](std::span<const std::string> args, const Console& c) { return runInfo(args, c.out, c.err); }},
    {"frame", "one frame rendered as a PNG picture",
     [] { return std::string_view(kFrameHelp); },
     [](std::span<const std::string> args, const Console& c) { return runFrame(args, c.out, c.err); }},
    {"trace", "plays the movie and prints what its scripts trace",
     [] { return std::string_view(kTraceHelp); },
     [](std::span<const std::string> args, const Console& c) { return runTrace(args, c.out, c.err); }},
    {"convert", "movies as animated GIFs or still pictures",
     [] { return std::string_view(kConvertUsage); },
     [](std::span<const std::string> args, const Console& c) { return runConvert(args, c); }},
}};

std::string ProgramHelp() {
  std::string text(kProgramUsage);
  text += "Flash movies (SWF) to pictures from the command line.\ncommands:\n";
  for (const Command& command : kCommands) {
    std::string name(command.name);
    // Pads the name to 10 columns, or to two spaces past a name longer than 8 letters, so name and
    // summary never touch: "info" gets six spaces.
    name.resize(std::max<std::size_t>(name.size() + 2, 10), ' ');
    text += "  " + name + std::string(command.summary) + "\n";
  }
  text +=
      "options:\n"
      "  -h, --help      this text; after a command, that command's options\n"
      "  -V, --version   the version of tarnwick-cli and of its libraries\n"
      "tarnwick-cli COMMAND --help describes a command and its exit codes.\n";
  return text;
}

bool AsksForHelp(std::span<const std::string> args) {
  // Every position counts, so help is shown even behind arguments that the command itself would
  // refuse.
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

}  // namespace

// The table has static storage, so the returned span does not dangle.
std::span<const Command> Commands() { return kCommands; }

int RunCommandLine(std::span<const std::string> args, const Console& console) {
  // This check must precede the read of args[0], which an empty span does not have.
  if (args.empty()) {
    console.err << "tarnwick-cli: a command is needed\n" << kProgramUsage;
    return 2;
  }
  const std::string& first = args[0];
  if (first == "--help" || first == "-h") {
    console.out << ProgramHelp();
    return 0;
  }
  if (first == "--version" || first == "-V") {
    console.out << version::VersionText("tarnwick-cli");
    return 0;
  }
  const auto command =
      std::find_if(kCommands.begin(), kCommands.end(), [&](const Command& c) { return c.name == first; });
  if (command == kCommands.end()) {
    console.err << "tarnwick-cli: unknown command \"" << first << "\"\n" << kProgramUsage;
    return 2;
  }
  // With the command alone this is an empty span, and the command itself decides whether that is
  // enough.
  const std::span<const std::string> rest = args.subspan(1);
  if (AsksForHelp(rest)) {
    console.out << command->help();
    return 0;
  }
  // The commands report the failures they foresee; this is the last guard,
  // so that nothing ends the program without a message.
  try {
    return command->run(rest, console);
  } catch (const std::exception& e) {
    // Reaches here for exceptions derived from std::exception; the command's name in front tells
    // the user which step failed.
    console.err << "tarnwick-cli " << first << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace tarnwick::cli
