/*
 * Checks that MakePrivateTempFolder creates a uniquely named folder under TMPDIR, open to its
 * owner alone, and throws when the base folder is missing.
 */
#include "os/temp_folder.h"

#include <gtest/gtest.h>

#include <system_error>

#include "temporary_home.h"

namespace tarnwick::os {
namespace {

using testing::TemporaryHome;
namespace fs = std::filesystem;

TEST(MakePrivateTempFolder, MakesANewFolderOnlyTheUserCanEnter) {
  TemporaryHome home;
  home.Set("TMPDIR", home.home().string());
  const fs::path first = MakePrivateTempFolder("tw-");
  // The same prefix twice must still give two folders, so the prefix is only the start of the
  // name.
  const fs::path second = MakePrivateTempFolder("tw-");
  EXPECT_NE(first, second);
  EXPECT_EQ(first.parent_path(), home.home());
  EXPECT_TRUE(first.filename().string().starts_with("tw-"));
  EXPECT_EQ(fs::status(first).permissions(), fs::perms::owner_all);

  home.Set("TMPDIR", (home.home() / "missing").string());
  EXPECT_THROW(MakePrivateTempFolder("tw-"), std::system_error);
}

}  // namespace
}  // namespace tarnwick::os
