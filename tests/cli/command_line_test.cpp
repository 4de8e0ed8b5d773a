/*
 * Runs the whole command line in-process through Invoke and checks the exit code and which of the
 * two output streams the text lands in. Version and help text must go to standard output with code
 * 0, mistakes to standard error with code 2 and a usage line. The help checks walk the table that
 * Commands() returns, so a command added there is held to the same rules without a change here.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "command_line_run.h"

namespace tarnwick::cli {
namespace {

// What follows "  NAME " on its line of the version text.
std::string LibraryVersion(const std::string& text, const std::string& name) {
  // The line break in front ties the match to the start of a line, and the space behind keeps a
  // longer name from matching. The name begins 3 characters after `at`: with a match at 16 and the
  // name "Qt", the search for the value starts at 21, the space after it, and skips the padding.
  const auto at = text.find("\n  " + name + " ");
  if (at == std::string::npos) return {};
  const auto begin = text.find_first_not_of(' ', at + 3 + name.size());
  // On a last line without a line break, find gives npos and the length becomes huge; substr then
  // stops at the end of the text.
  return begin == std::string::npos ? std::string() : text.substr(begin, text.find('\n', begin) - begin);
}

// "1.16.0", "59.37.100": numbers joined by dots.
bool IsVersionNumber(const std::string& text) {
  // A digit must stand at both ends and a dot between, so "4.1" passes while "4", "4." and the
  // empty text of a library that was not found all fail.
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front())) &&
         std::isdigit(static_cast<unsigned char>(text.back())) && text.find('.') != std::string::npos &&
         std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)); });
}

TEST(CommandLine, VersionNamesTheProductAndItsLibraries) {
  for (const char* flag : {"--version", "-V"}) {
    const Outcome run = Invoke({flag});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    // The product version is written out here, so it has to change together with the program's.
    EXPECT_TRUE(run.out.starts_with("tarnwick-cli 4.1\n")) << run.out;
    for (const char* library : {"Qt", "Cairo", "libpng", "libjpeg-turbo", "libavcodec"})
      EXPECT_TRUE(IsVersionNumber(LibraryVersion(run.out, library))) << library << "\n" << run.out;
  }
}

TEST(CommandLine, HelpOfTheProgramAndOfEachCommandGoesToStandardOutput) {
  std::vector<std::vector<std::string>> asks = {{"--help"}, {"-h"}};
  for (const Command& command : Commands()) {
    const std::string name(command.name);
    asks.push_back({name, "--help"});
    asks.push_back({name, "-h"});
    // The command must notice --help before it complains about the rest, even where it takes no
    // --size; the movie named here is never created.
    asks.push_back({name, "movie.swf", "--size", "10x10", "--help"});  // after other arguments too
  }
  for (const auto& args : asks) {
    const Outcome run = Invoke(args);
    SCOPED_TRACE(args.size() > 1 ? args[0] + " " + args.back() : args[0]);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    // An ask that starts with a dash is for the program itself; otherwise its first word is the
    // command whose usage is expected.
    const std::string usage = args[0].starts_with("-") ? "usage: tarnwick-cli COMMAND" : "usage: tarnwick-cli " + args[0];
    EXPECT_TRUE(run.out.starts_with(usage)) << run.out;
    EXPECT_NE(run.out.find("exit code"), std::string::npos) << "help without exit codes:\n" << run.out;
  }
  const std::string program = Invoke({"--help"}).out;
  for (const Command& command : Commands())
    EXPECT_NE(program.find("\n  " + std::string(command.name) + " "), std::string::npos) << command.name;
}

TEST(CommandLine, MistakesGoToStandardErrorWithTheUsageLine) {
  // The message is compared as the beginning of the error text, so a row may stop before its end,
  // as the two "too large" rows do. The usage must start a later line.
  struct Case {
    std::vector<std::string> args;
    std::string message, usage;
  };
  const std::vector<Case> cases = {
      {{}, "tarnwick-cli: a command is needed\n", "usage: tarnwick-cli COMMAND"},
      {{"--verbose"}, "tarnwick-cli: unknown command \"--verbose\"\n", "usage: tarnwick-cli COMMAND"},
      {{"render", "a.swf"}, "tarnwick-cli: unknown command \"render\"\n", "usage: tarnwick-cli COMMAND"},
      {{"info"}, "tarnwick-cli info: a movie is needed\n", "usage: tarnwick-cli info MOVIE.swf"},
      {{"info", "a.swf", "--yaml"}, "tarnwick-cli info: unexpected argument \"--yaml\"\n", "usage: tarnwick-cli info"},
      {{"frame", "a.swf", "--frame", "1"}, "tarnwick-cli frame: a movie and -o OUT.png are needed\n",
       "usage: tarnwick-cli frame MOVIE.swf"},
      {{"frame", "a.swf", "--frame", "1", "--size", "40000x10", "-o", "x.png"},
       "tarnwick-cli frame: --size 40000 x 10 px is too large to draw", "usage: tarnwick-cli frame"},
      {{"convert", "a.swf", "--size", "20000x20000"}, "tarnwick-cli convert: --size 20000 x 20000 px is too large",
       "usage: tarnwick-cli convert MOVIE.swf"},
  };
  for (const Case& c : cases) {
    const Outcome run = Invoke(c.args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with(c.message)) << run.err;
    EXPECT_NE(run.err.find("\n" + c.usage), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace tarnwick::cli
