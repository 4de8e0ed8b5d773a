// Bounded decompression of SWF bodies and embedded data: output never grows
// beyond `limit` bytes, so a small file cannot claim unbounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarnwick::swf {

struct Inflated {
  std::vector<std::uint8_t> bytes;
  bool complete = false;  // the stream ended properly (not truncated, not corrupt)
  std::string error;      // why it stopped early, if it did
};

// A zlib stream.
Inflated inflateZlib(std::span<const std::uint8_t> in, std::size_t limit);
// The LZMA body of a "ZWS" file: 5 property bytes then raw LZMA data.
Inflated inflateLzma(std::span<const std::uint8_t> properties_and_data,
                     std::uint64_t uncompressed_size, std::size_t limit);

}  // namespace tarnwick::swf
