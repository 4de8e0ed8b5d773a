#include "swf/mp3_length.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::swf {
namespace {

// A layer III frame: its 4-byte header, then zeros up to the length the
// header gives.
std::string frame(unsigned char b1, unsigned char b2, std::size_t length) {
  std::string f = {'\xFF', static_cast<char>(b1), static_cast<char>(b2), '\0'};
  f.resize(length, '\0');
  return f;
}

// MPEG-1, 128 kbit/s, 44100 Hz: 417 bytes, 418 padded; 1152 samples.
const std::string kMpeg1 = frame(0xFB, 0x90, 417);
const std::string kMpeg1Padded = frame(0xFB, 0x92, 418);
// MPEG-2, 64 kbit/s, 22050 Hz: 208 bytes; 576 samples.
const std::string kMpeg2 = frame(0xF3, 0x80, 208);
constexpr double kMpeg1Ms = 1152 * 1000.0 / 44100;
constexpr double kMpeg2Ms = 576 * 1000.0 / 22050;

TEST(Mp3Length, CountsTheSamplesOfEveryFrame) {
  // An ID3v2 tag of 0x81 = 129 bytes after its header (sizes are 7-bit
  // bytes), holding what looks like a frame header.
  const std::string id3 = std::string("ID3\x03\x00\x00\x00\x00\x01\x01", 10) + kMpeg2.substr(0, 129);
  const struct {
    const char* what;
    std::string bytes;
    double ms;
  } cases[] = {
      {"frames back to back, padding included", kMpeg1 + kMpeg1Padded + kMpeg1, 3 * kMpeg1Ms},
      {"an ID3v2 tag before the frames is skipped whatever it holds", id3 + kMpeg1 + kMpeg1, 2 * kMpeg1Ms},
      {"bytes between frames are skipped", kMpeg1 + "junk" + kMpeg1, 2 * kMpeg1Ms},
      {"MPEG-2 frames hold half the samples", kMpeg2 + kMpeg2, 2 * kMpeg2Ms},
  };
  for (const auto& c : cases) {
    const auto ms = mp3LengthMs(c.bytes);
    ASSERT_TRUE(ms.has_value()) << c.what;
    EXPECT_NEAR(*ms, c.ms, 1e-9) << c.what;
  }
}

TEST(Mp3Length, NoFrameNoLength) {
  EXPECT_FALSE(mp3LengthMs(""));
  EXPECT_FALSE(mp3LengthMs("RIFF....WAVEfmt "));
  // A layer II header and a free-format one are not layer III frames.
  EXPECT_FALSE(mp3LengthMs(frame(0xFD, 0x90, 417)));
  EXPECT_FALSE(mp3LengthMs(frame(0xFB, 0x00, 417)));
  // A header cut short is no frame.
  EXPECT_FALSE(mp3LengthMs(kMpeg1.substr(0, 3)));
}

}  // namespace
}  // namespace tarnwick::swf
