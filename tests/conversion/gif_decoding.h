// Reads a GIF file back with giflib, composing every frame onto the logical
// screen as a viewer would show it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture.h"

namespace tarnwick::conversion {

struct DecodedGif {
  int width = 0;
  int height = 0;
  std::vector<Picture> frames;        // 24-bit, the screen after each frame
  std::vector<int> delays;            // hundredths of a second, per frame
  bool loops_forever = false;         // NETSCAPE2.0 block with loop count 0
};

// Throws std::runtime_error when giflib cannot read the file.
DecodedGif DecodeGif(const std::string& path);

// Movie frame shown by a composed picture (read from its centre), -1 when
// the colour is not one of the synthetic frames, -2 when the white mark in
// the corner is missing.
std::int64_t ShownFrame(const Picture& picture);

// The movie frames of every frame of a GIF file.
std::vector<std::int64_t> FramesInGif(const std::string& path);

}  // namespace tarnwick::conversion
