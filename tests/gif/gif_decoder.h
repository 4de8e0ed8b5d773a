// Decodes GIF bytes with giflib (an independent decoder) for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture.h"

namespace tarnwick::gif::testing {

struct DecodedFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<Rgb> localColors;  // as stored, padded to a power of two
  std::vector<std::uint8_t> pixels;
  bool hasControl = false;
  int delay = 0;
  int disposal = 0;
  int transparentIndex = -1;  // -1: no transparency
};

struct DecodedGif {
  std::string version;  // "87a" or "89a"
  int width = 0, height = 0;
  std::vector<Rgb> globalColors;  // as stored, padded to a power of two
  int loopCount = -1;             // -1: no NETSCAPE2.0 block
  std::vector<DecodedFrame> frames;
};

// Throws std::runtime_error with giflib's message when the bytes do not decode.
DecodedGif DecodeGif(const std::vector<std::uint8_t>& bytes);
DecodedGif DecodeGifFile(const std::string& path);

}  // namespace tarnwick::gif::testing
