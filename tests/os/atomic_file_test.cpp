/*
 * Writes files into a temporary home folder and checks that WriteFileAtomically either replaces
 * the target completely, bytes and permissions alike, or throws and leaves the folder as it was.
 * Counting the folder's entries reveals any leftover temporary file.
 */
#include "os/atomic_file.h"

#include <gtest/gtest.h>

#include <system_error>

#include "temporary_home.h"

namespace tarnwick::os {
namespace {

using testing::TemporaryHome;
namespace fs = std::filesystem;

TEST(WriteFileAtomically, WritesAndReplacesWithPermissions) {
  TemporaryHome home;
  const fs::path file = home.home() / "a b.bin";
  // The explicit length of 5 keeps the bytes after the embedded zero, which would otherwise end
  // the string.
  const std::string bytes("x\0y\r\n", 5);
  WriteFileAtomically(file, bytes, kProgramFilePermissions);
  EXPECT_EQ(TemporaryHome::ReadFile(file), bytes);
  EXPECT_EQ(fs::status(file).permissions(), kProgramFilePermissions);

  WriteFileAtomically(file, "");
  EXPECT_EQ(TemporaryHome::ReadFile(file), "");
  // Without a permissions argument the data file rights apply, even though the old file was a
  // program file.
  EXPECT_EQ(fs::status(file).permissions(), kDataFilePermissions);
  EXPECT_EQ(std::distance(fs::directory_iterator(home.home()), fs::directory_iterator()), 1);
}

TEST(WriteFileAtomically, FailureNamesTheFileAndLeavesNothingBehind) {
  TemporaryHome home;
  TemporaryHome::WriteFile(home.home() / "plain", "keep");
  // Below a regular file nothing can be created, whoever runs the test.
  try {
    WriteFileAtomically(home.home() / "plain" / "x", "data");
    FAIL() << "no error";
  } catch (const std::system_error& error) {
    EXPECT_NE(std::string(error.what()).find((home.home() / "plain" / "x").string()),
              std::string::npos);
  }
  // A folder in the way: the temporary file is made, the rename fails.
  fs::create_directory(home.home() / "folder");
  EXPECT_THROW(WriteFileAtomically(home.home() / "folder", "data"), std::system_error);
  // The two entries are "plain" and "folder".
  EXPECT_EQ(std::distance(fs::directory_iterator(home.home()), fs::directory_iterator()), 2);
  EXPECT_EQ(TemporaryHome::ReadFile(home.home() / "plain"), "keep");
}

}  // namespace
}  // namespace tarnwick::os
