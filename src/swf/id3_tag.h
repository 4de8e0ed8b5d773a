// The text frames of the ID3v2 tag that may open an MP3 file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::swf {

struct Id3Frame {
  std::string id;    // four letters: "TIT2", "COMM", ...
  std::string text;  // UTF-8; a comment's text without its language and description
};

// The text frames (ids starting with T, but the user's own TXXX) and comments of a version 3 or 4
// tag, in file order; empty when the file opens with no such tag. Frames
// that are compressed, encrypted or cut short are skipped.
std::vector<Id3Frame> readId3Frames(std::string_view bytes);

}  // namespace tarnwick::swf
