#include "swf/mp3_length.h"

#include <cstdint>

namespace tarnwick::swf {
namespace {

// Kilobits per second by index, for MPEG-1 and for MPEG-2 and 2.5.
constexpr int kBitrateV1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr int kBitrateV2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
// Samples per second by index: MPEG-1, MPEG-2, MPEG-2.5.
constexpr int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

std::uint8_t at(std::string_view bytes, std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); }

}  // namespace

std::optional<double> mp3LengthMs(std::string_view bytes) {
  std::size_t i = 0;
  if (bytes.size() >= 10 && bytes.substr(0, 3) == "ID3") {
    // The tag's size is four 7-bit bytes after the 10-byte header.
    i = 10 + (std::size_t{at(bytes, 6) & 0x7Fu} << 21 | std::size_t{at(bytes, 7) & 0x7Fu} << 14 |
              std::size_t{at(bytes, 8) & 0x7Fu} << 7 | std::size_t{at(bytes, 9) & 0x7Fu});
  }
  double ms = 0;
  bool found = false;
  while (i + 4 <= bytes.size()) {
    const std::uint8_t b1 = at(bytes, i + 1), b2 = at(bytes, i + 2);
    const int version = (b1 >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layer = (b1 >> 1) & 3;    // 1: layer III
    const int bitrate_index = b2 >> 4, rate_index = (b2 >> 2) & 3;
    if (at(bytes, i) != 0xFF || (b1 & 0xE0) != 0xE0 || version == 1 || layer != 1 || bitrate_index == 0 ||
        bitrate_index == 15 || rate_index == 3) {
      ++i;
      continue;
    }
    const bool mpeg1 = version == 3;
    const int rate = kRates[mpeg1 ? 0 : version == 2 ? 1 : 2][rate_index];
    const int bitrate = (mpeg1 ? kBitrateV1 : kBitrateV2)[bitrate_index] * 1000;
    const int samples = mpeg1 ? 1152 : 576;
    const std::size_t length = static_cast<std::size_t>(samples / 8 * bitrate / rate + ((b2 >> 1) & 1));
    ms += samples * 1000.0 / rate;
    found = true;
    i += length;
  }
  return found ? std::optional<double>(ms) : std::nullopt;
}

}  // namespace tarnwick::swf
