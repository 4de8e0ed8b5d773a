// JPEG (.jpg) through libjpeg, with an optional EXIF block (libexif).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "picture/picture.h"

namespace tarnwick::imaging {

struct ExifTags {
  std::string make;      // 0x010F
  std::string model;     // 0x0110
  std::string software;  // 0x0131
};

struct JpegOptions {
  int quality = 80;  // 1 to 100
  std::optional<ExifTags> exif;  // written as an APP1 block before the image
};

// Writes the picture in full colour whatever its depth. Throws
// std::invalid_argument for a quality outside 1..100 and std::runtime_error
// with libjpeg's message when encoding or writing fails.
void WriteJpeg(std::FILE* out, const Picture& picture, const JpegOptions& options = {});

}  // namespace tarnwick::imaging
