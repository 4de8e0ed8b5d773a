// The error type of the GIF unit. Its messages are fixed English texts.
#pragma once

#include <stdexcept>
#include <string>

namespace tarnwick::gif {

class GIFException : public std::runtime_error {
 public:
  explicit GIFException(const std::string& message) : std::runtime_error(message) {}
};

// The unit's messages, used both when raising errors and when reporting warnings.
namespace messages {
inline constexpr const char* kUnsupportedVersion = "Unsupported GIF version";
inline constexpr const char* kColorNotInTable = "Color not in color table";
inline constexpr const char* kColorTableOverflow = "Color table overflow";
inline constexpr const char* kUnsupportedObject = "Object type not supported for operation";
inline constexpr const char* kInvalidReduction = "Invalid reduction method";
inline constexpr const char* kOutOfMemoryDib = "Failed to allocate memory for GIF DIB";
inline constexpr const char* kInvalidColorIndex = "Invalid color index";
inline constexpr const char* kWidthTooSmall = "Image width too small for contained frames";
inline constexpr const char* kHeightTooSmall = "Image height too small for contained frames";
inline constexpr const char* kExceedsScreen = "Image exceeds Logical Screen size";
}  // namespace messages

}  // namespace tarnwick::gif
