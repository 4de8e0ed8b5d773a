/*
 * Checks where base and user folders are looked up: an environment variable wins, then
 * user-dirs.dirs for user folders, then a default below HOME. Lookups are repeated after the
 * environment or the file changes, so a cached result would fail.
 */
#include "os/xdg_folders.h"

#include <gtest/gtest.h>

#include "temporary_home.h"

namespace tarnwick::os {
namespace {

using testing::TemporaryHome;

TEST(XdgFolders, BaseFoldersFollowTheVariablesOrHome) {
  TemporaryHome home;
  EXPECT_EQ(HomeFolder(), home.home());
  EXPECT_EQ(ConfigHome(), home.home() / ".config");
  EXPECT_EQ(ProgramsFolder(), home.home() / ".local/share/applications");
  home.Set("XDG_DATA_HOME", "/data");
  EXPECT_EQ(ProgramsFolder(), "/data/applications");
  // Relative values are ignored, as the base directory convention says.
  home.Set("XDG_DATA_HOME", "data");
  // An empty value counts as unset, like a relative one.
  home.Set("XDG_CONFIG_HOME", "");
  EXPECT_EQ(DataHome(), home.home() / ".local/share");
  EXPECT_EQ(ConfigHome(), home.home() / ".config");
}

TEST(XdgFolders, UserDirectoriesComeFromTheVariableThenUserDirsThenHome) {
  TemporaryHome home;
  EXPECT_EQ(DocumentsFolder(), home.home() / "Documents");
  EXPECT_EQ(DesktopFolder(), home.home() / "Desktop");

  TemporaryHome::WriteFile(home.home() / ".config/user-dirs.dirs",
                           "# written by xdg-user-dirs-update\n"
                           "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                           "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n"
                           "XDG_MUSIC_DIR=\"relative\"\n");
  // The file is consulted because TemporaryHome unsets both variables; $HOME in it must expand to
  // the temporary home.
  EXPECT_EQ(DesktopFolder(), home.home() / "Schreibtisch");
  EXPECT_EQ(DocumentsFolder(), "/srv/docs");
  // The relative MUSIC entry is skipped and the fallback name applies.
  EXPECT_EQ(UserDirectory("MUSIC", "Music"), home.home() / "Music");

  home.Set("XDG_DOCUMENTS_DIR", "/env/docs");
  EXPECT_EQ(DocumentsFolder(), "/env/docs");
}

}  // namespace
}  // namespace tarnwick::os
