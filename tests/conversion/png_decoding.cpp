/*
 * Decodes a PNG through libpng's simplified API straight into the pixel buffer of a 24-bit
 * picture, turning a failure of either read step into an exception that names the path.
 */
#include "png_decoding.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace tarnwick::conversion {

Picture DecodePng(const std::string& path) {
  png_image image;
  // The API expects a zeroed struct with its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw std::runtime_error(path + ": " + image.message);
  }
  // Opening the file fills in size and format, so the format can be overridden only after it.
  image.format = PNG_FORMAT_BGR;
  Picture picture(static_cast<int>(image.width), static_cast<int>(image.height), 24);
  if (!png_image_finish_read(&image, nullptr, picture.bytes().data(),
                             static_cast<png_int_32>(picture.stride()), nullptr)) {
    const std::string message = image.message;
    png_image_free(&image);
    throw std::runtime_error(path + ": " + message);
  }
  return picture;
}

}  // namespace tarnwick::conversion
