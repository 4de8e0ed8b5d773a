/*
 * Checks the overwrite question: the file name, shortened past forty characters, followed by a
 * fixed sentence, with the full name moved to the hint when it was cut.
 */
#include "conversion/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::conversion {
namespace {

constexpr char kQuestion[] = "\ralready exist,overwrite currently file?";

TEST(OverwriteQuestion, NamesUpToFortyCharactersAreShownWhole) {
  const std::string forty(36, 'a');  // + ".png"
  const OverwriteQuestion q = MakeOverwriteQuestion(forty + ".png");
  EXPECT_EQ(q.text, forty + ".png" + kQuestion);
  EXPECT_EQ(q.hint, "");
}

TEST(OverwriteQuestion, LongerNamesAreCutAndTheWholeNameBecomesTheHint) {
  const std::string name = std::string(37, 'b') + "123.png";  // 44 characters
  const OverwriteQuestion q = MakeOverwriteQuestion(name);
  // The first forty characters, 37 b's and 123, stay, and the dots come on top of them.
  EXPECT_EQ(q.text, std::string(37, 'b') + "123..." + kQuestion);
  EXPECT_EQ(q.hint, name);
}

TEST(OverwriteQuestion, CountsCharactersNotBytes) {
  std::string name;
  for (int i = 0; i < 41; ++i) name += "\xC3\xA9";  // 41 x "é", 82 bytes
  const OverwriteQuestion q = MakeOverwriteQuestion(name);
  // Eighty bytes are forty two-byte characters, so this cut does not split one.
  EXPECT_EQ(q.text, name.substr(0, 80) + "..." + kQuestion);
  EXPECT_EQ(MakeOverwriteQuestion(name.substr(0, 80)).hint, "");
}

}  // namespace
}  // namespace tarnwick::conversion
