/*
 * Checks that bracketed group commands delete folders below the programs folder and nothing else.
 * The deletion tests build menu files in a temporary home, connect a service and inspect the disk
 * after Execute. Unknown commands, bad syntax and names that climb out of the menu must return
 * false and leave the files alone.
 */
#include "os/program_groups.h"

#include <gtest/gtest.h>

#include "os/xdg_folders.h"
#include "temporary_home.h"

namespace tarnwick::os {
namespace {

using testing::TemporaryHome;
namespace fs = std::filesystem;

TEST(ProgramGroupsService, DeleteGroupRemovesOnlyThatGroup) {
  TemporaryHome home;
  const fs::path programs = ProgramsFolder();
  TemporaryHome::WriteFile(programs / "Tarnwick" / "Tarnwick.desktop", "x");
  TemporaryHome::WriteFile(programs / "Tarnwick" / "Uninstall.desktop", "x");
  TemporaryHome::WriteFile(programs / "Other" / "Other.desktop", "x");
  TemporaryHome::WriteFile(home.home() / "outside" / "keep", "x");
  // The link leads outside the programs folder, so a recursive delete that followed it would
  // remove keep.
  fs::create_directory_symlink(home.home() / "outside", programs / "Linked");

  auto service = ProgramGroupsService::Connect();
  ASSERT_TRUE(service.has_value());
  EXPECT_TRUE(service->Execute("[DeleteGroup(Tarnwick)]"));
  EXPECT_FALSE(fs::exists(programs / "Tarnwick"));
  EXPECT_TRUE(fs::exists(programs / "Other" / "Other.desktop"));

  // A linked group loses the link, never what it points at.
  EXPECT_TRUE(service->Execute("[DeleteGroup(Linked)][DeleteGroup(Missing)]"));
  EXPECT_FALSE(fs::exists(programs / "Linked"));
  EXPECT_TRUE(fs::exists(home.home() / "outside" / "keep"));
}

TEST(ProgramGroupsService, RefusesUnknownCommandsAndNamesOutsideTheMenu) {
  TemporaryHome home;
  TemporaryHome::WriteFile(ProgramsFolder() / "keep.desktop", "x");
  auto service = ProgramGroupsService::Connect();
  ASSERT_TRUE(service.has_value());
  for (const std::string_view command :
       {"[DeleteGroup(..)]", "[DeleteGroup()]", "[DeleteGroup(.)]", "[DeleteGroup(../..)]",
        "[CreateGroup(x)]", "DeleteGroup(x)", "[DeleteGroup(x"}) {
    EXPECT_FALSE(service->Execute(command)) << command;
  }
  EXPECT_TRUE(fs::exists(ProgramsFolder() / "keep.desktop"));
  // From .local/share/applications the name ../.. leads to .local, so this folder would vanish if
  // that command ran.
  EXPECT_TRUE(fs::exists(home.home() / ".local"));
}

TEST(ProgramGroupsService, UnavailableWithoutAUsableProgramsFolder) {
  TemporaryHome home;
  TemporaryHome::WriteFile(home.home() / "data", "a file");
  // With a regular file as data home, no applications folder can be made below it.
  home.Set("XDG_DATA_HOME", (home.home() / "data").string());
  EXPECT_FALSE(ProgramGroupsService::Connect().has_value());
  EXPECT_FALSE(ProgramGroupsService::Connect("relative/applications").has_value());
  // Missing parents are no obstacle when the path is absolute.
  EXPECT_TRUE(ProgramGroupsService::Connect(home.home() / "new" / "applications").has_value());
}

}  // namespace
}  // namespace tarnwick::os
