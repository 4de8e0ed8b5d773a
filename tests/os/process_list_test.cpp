/*
 * Checks how program names are gathered from a proc folder: from the exe link, the command line or
 * comm, whichever a process offers.
 */
#include "os/process_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "temporary_home.h"

namespace tarnwick::os {
namespace {

using testing::TemporaryHome;
namespace fs = std::filesystem;

TEST(RunningProgramNames, ListsThisTestProgram) {
  const auto names = RunningProgramNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "os_tests"), names.end());
}

TEST(RunningProgramNames, FallsBackFromExeToCommandLineToComm) {
  TemporaryHome home;
  const fs::path proc = home.home() / "proc";
  fs::create_directories(proc / "10");
  fs::create_symlink("/opt/Tarnwick/Tarnwick (deleted)", proc / "10" / "exe");
  // The explicit length of 23 keeps both NUL bytes: 19 for the path, 1, 2 for -a, 1. The name ends
  // at the first NUL.
  TemporaryHome::WriteFile(proc / "20" / "cmdline", std::string("/usr/bin/Tarnwick-x\0-a\0", 23));
  TemporaryHome::WriteFile(proc / "30" / "comm", "kworker/0:1\n");
  TemporaryHome::WriteFile(proc / "self" / "comm", "ignored\n");
  // With nothing but an empty command line, process 40 yields no name.
  TemporaryHome::WriteFile(proc / "40" / "cmdline", "");

  auto names = RunningProgramNames(proc);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Tarnwick", "Tarnwick-x", "kworker/0:1"}));
}

}  // namespace
}  // namespace tarnwick::os
