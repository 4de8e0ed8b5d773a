// The SWF header reader: reads the frame-size rectangle that begins the body
// of an SWF file, inflating the start of a "CWS" body. It reads the first
// 256 bytes of the body only, so a movie's size is known before it loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnwick::swf {

struct FrameSizeRect {
  std::int32_t left = 0;    // Xmin
  std::int32_t top = 0;     // Ymin
  std::int32_t right = 0;   // Xmax
  std::int32_t bottom = 0;  // Ymax
  friend bool operator==(const FrameSizeRect&, const FrameSizeRect&) = default;
};

class TSWFParser {
 public:
  // The frame size in twips. Throws std::runtime_error when the file cannot
  // be opened or its compressed body is corrupt.
  FrameSizeRect ReadFrameSize(const std::string& file_name);

  // Loads the next byte of HeaderStream into BitBuffer; past the bytes read
  // it loads 0.
  void ReadByte();
  // The next n bits (0..32), most significant first.
  std::uint32_t ReadBits(int n);
  // The next n bits as two's complement, sign-extended from bit n - 1.
  std::int32_t ReadSignedBits(int n);

 private:
  std::uint32_t BitBuffer = 0;
  std::int32_t BitsLeft = 0;
  // Body bytes at their file offsets (from 8); HeaderPosition is the read
  // position within it.
  std::vector<std::uint8_t> HeaderStream;
  std::size_t HeaderPosition = 0;
};

}  // namespace tarnwick::swf
