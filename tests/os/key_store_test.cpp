/*
 * Checks that KeyStore keeps registry-style keys as files below one folder, one file per key, with
 * backslashes turned into folder levels. Values written through one store must be readable through
 * another opened on the same folder. Malformed keys and names must be refused before anything
 * reaches the disk, and a failed write must surface as an exception.
 */
#include "os/key_store.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <system_error>

#include "temporary_home.h"

namespace tarnwick::os {
namespace {

using testing::TemporaryHome;
constexpr std::string_view kKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarnwick";

TEST(KeyStore, ValuesRoundTripThroughOneFilePerKey) {
  TemporaryHome home;
  KeyStore store = KeyStore::ForCurrentUser();
  EXPECT_EQ(store.folder(), home.home() / ".config/tarnwick/keys");
  EXPECT_FALSE(store.KeyExists(kKey));
  EXPECT_EQ(store.Value(kKey, "DisplayName"), std::nullopt);

  // Quotes, both slashes, line breaks and an equals sign must all come back unchanged.
  const std::string awkward = "\"/a b/c\\d\"\nsecond line\r=x";
  store.SetValue(kKey, "DisplayName", "Tarnwick");
  store.SetValues(kKey, {{"UninstallString", awkward}, {"Empty", ""}});
  store.SetValue(kKey, "DisplayName", "Tarnwick 2");

  // A second store on the same folder shows that the values come from disk, not from memory held
  // by the first.
  const KeyStore reopened(store.folder());
  EXPECT_EQ(reopened.ReadKey(kKey),
            (KeyStore::Values{
                {"DisplayName", "Tarnwick 2"}, {"Empty", ""}, {"UninstallString", awkward}}));
  EXPECT_TRUE(std::filesystem::is_regular_file(
      store.folder() / "SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/Tarnwick.key"));

  store.SetValue("SOFTWARE\\Other", "v", "1");
  EXPECT_TRUE(store.DeleteKey(kKey));
  EXPECT_FALSE(store.DeleteKey(kKey));
  EXPECT_FALSE(store.KeyExists(kKey));
  EXPECT_EQ(store.Value("SOFTWARE\\Other", "v"), "1");
}

TEST(KeyStore, RefusesPathsThatLeaveTheStoreAndBadNames) {
  TemporaryHome home;
  KeyStore store(home.home() / "keys");
  for (const std::string_view key : {"", "A\\\\B", "..", "A\\..\\..\\x", "A/B", "A\\.", "\\A"}) {
    EXPECT_THROW(store.SetValue(key, "v", "1"), std::invalid_argument) << key;
    EXPECT_THROW(store.DeleteKey(key), std::invalid_argument) << key;
  }
  for (const std::string_view name : {"", "a=b", "a\nb"}) {
    EXPECT_THROW(store.SetValue("A", name, "1"), std::invalid_argument) << name;
  }
  // Not even the store's folder may exist, so the checks must run before any folder is made.
  EXPECT_FALSE(std::filesystem::exists(home.home() / "keys"));
}

TEST(KeyStore, WriteFailureIsReported) {
  TemporaryHome home;
  TemporaryHome::WriteFile(home.home() / "file", "");
  KeyStore store(home.home() / "file" / "keys");
  EXPECT_THROW(store.SetValue("A", "v", "1"), std::system_error);
}

}  // namespace
}  // namespace tarnwick::os
