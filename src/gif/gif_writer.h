// Packs a byte run into GIF data sub-blocks (length byte, then up to 255 bytes).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tarnwick::gif {

class TGIFWriter {
 public:
  // Appends the data as sub-blocks of 255 bytes and one shorter final block;
  // no empty block and no terminator.
  static void AppendSubBlocks(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out);
};

// Little-endian 16-bit value.
inline void AppendWord(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

}  // namespace tarnwick::gif
