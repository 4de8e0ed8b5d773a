// The EXIF APP1 payload of a JPEG file, made with libexif.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/jpeg_writer.h"

namespace tarnwick::imaging {

// "Exif\0\0" followed by a TIFF structure whose first directory holds the
// non-empty tags and whose EXIF directory records the picture size and sRGB.
std::vector<std::uint8_t> BuildExifBlock(const ExifTags& tags, int width, int height);

}  // namespace tarnwick::imaging
