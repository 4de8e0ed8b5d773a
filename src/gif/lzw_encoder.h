// GIF LZW image data encoder.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tarnwick::gif {

class TLZWEncoder {
 public:
  TLZWEncoder();

  // Appends the image data of one frame: the LZW minimum code size
  // max(bits, 2), the codes in data sub-blocks and the block terminator.
  // Every index must be below colorLimit, else GIFException
  // "Color not in color table" is thrown before anything is appended.
  void Encode(std::vector<std::uint8_t>& out, int bits, int colorLimit,
              std::span<const std::uint8_t> pixels, int width, int height);

 private:
  static constexpr std::uint32_t kSlots =
      32768;  // power of two, 8 times the 4094 codes: short probes
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  static constexpr std::uint16_t kNoChild = 0xFFFF;

  void EncodeRun(std::span<const std::uint8_t> pixels, int codeSize);

  std::vector<std::uint32_t> table_;       // (prefix << 8 | pixel) << 12 | code
  std::vector<std::uint16_t> used_slots_;  // slots filled since the last clear
  std::vector<std::uint16_t> run_child_;   // per code: the entry for its own last pixel
  std::vector<std::uint8_t> codes_;        // packed codes before sub-block framing
  std::size_t code_bytes_ = 0;             // bytes of codes_ in use
};

}  // namespace tarnwick::gif
