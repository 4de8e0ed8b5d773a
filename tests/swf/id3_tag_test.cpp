#include "swf/id3_tag.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::swf {
namespace {

using namespace std::string_literals;

std::string bigEndianSize(std::size_t n) {
  return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)};
}
std::string syncSafeSize(std::size_t n) {
  return {static_cast<char>(n >> 21 & 0x7F), static_cast<char>(n >> 14 & 0x7F), static_cast<char>(n >> 7 & 0x7F),
          static_cast<char>(n & 0x7F)};
}

// A frame of a version `v` tag, with its format flags.
std::string frame(int v, const std::string& id, const std::string& body, char format = 0) {
  return id + (v == 4 ? syncSafeSize(body.size()) : bigEndianSize(body.size())) + '\0' + format + body;
}
std::string tag(int v, const std::string& frames, char flags = 0) {
  return "ID3"s + static_cast<char>(v) + '\0' + flags + syncSafeSize(frames.size()) + frames + "\xFF\xFB rest";
}

TEST(Id3Tag, ReadsTextFramesAndComments) {
  const std::string v3 =
      frame(3, "TIT2", "\0Caf\xE9"s) +                                   // ISO 8859-1
      frame(3, "TPE1", "\x01\xFF\xFE" "A\0\x3D\xD8\x00\xDE\0\0"s) +      // UTF-16 with a BOM, a surrogate pair
      frame(3, "COMM", "\0engdesc\0text"s) +                             // language and description dropped
      frame(3, "WOAR", "http://x"s) +                                    // not text
      frame(3, "TXXX", "\0name\0value"s) +                               // the user's own: left out
      frame(3, "TALB", "\0secret"s, '\x80');                              // compressed: left out
  const std::string v4 = frame(4, "TIT2", "\x03\xC3\xA9t\xC3\xA9"s) +    // UTF-8
                         frame(4, "TPE1", "\x02\0B\0e"s) +                // UTF-16 big-endian
                         frame(4, "TCON", std::string(200, 'g'));         // a size past 127 is sync-safe
  const auto v4_frames = readId3Frames(tag(4, v4));
  const auto v3_frames = readId3Frames(tag(3, v3));
  ASSERT_EQ(v3_frames.size(), 3u);
  EXPECT_EQ(v3_frames[0].text, "Caf\xC3\xA9");
  EXPECT_EQ(v3_frames[1].text, "A\xF0\x9F\x98\x80");
  EXPECT_EQ(v3_frames[2].id, "COMM");
  EXPECT_EQ(v3_frames[2].text, "text");
  ASSERT_EQ(v4_frames.size(), 3u);
  EXPECT_EQ(v4_frames[0].text, "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(v4_frames[1].text, "Be");
  EXPECT_EQ(v4_frames[2].id, "TCON");
}

TEST(Id3Tag, FindsNothingWithoutAWholeTag) {
  const std::string title = frame(3, "TIT2", "\0Title"s);
  EXPECT_TRUE(readId3Frames("\xFF\xFB\x90\0"s).empty());
  EXPECT_TRUE(readId3Frames(tag(2, title)).empty());  // version 2 frames have other headers
  // A frame longer than the tag is dropped, the frames before it kept.
  std::string cut = tag(3, title + frame(3, "TALB", "\0Album"s));
  cut[9] = static_cast<char>(cut[9] - 3);
  ASSERT_EQ(readId3Frames(cut).size(), 1u);
  // An extended header is stepped over.
  const std::string extended = bigEndianSize(6) + std::string(6, '\0');
  const auto frames = readId3Frames(tag(3, extended + title, '\x40'));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].text, "Title");
}

}  // namespace
}  // namespace tarnwick::swf
