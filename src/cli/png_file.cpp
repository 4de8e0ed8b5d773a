/*
 * Moves pictures to and from PNG through libpng's simplified API, which converts between the
 * file's format and the blue-first byte order of Picture. Both directions report failure through
 * the return value and `error`.
 */
#include "cli/png_file.h"

#include <png.h>

#include <cstdint>

#include "imaging/replacing_file.h"

namespace tarnwick::cli {

bool writePng(const std::filesystem::path& path, const Picture& picture, std::string& error) {
  const int bits = picture.bitsPerPixel();
  if (bits != 24 && bits != 32) {
    error = "only 24- and 32-bit pictures are written as PNG";
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width());
  image.height = static_cast<png_uint_32>(picture.height());
  image.format = bits == 32 ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  const auto stride = static_cast<png_int_32>(picture.stride());
  try {
    imaging::ReplacingFile file(path);
    // The samples are 8 bits already, hence the 0 for no conversion, and the stride libpng counts
    // in samples equals the one in bytes. The last argument is null because there is no colour
    // map.
    if (!png_image_write_to_stdio(&image, file.stream(), 0, picture.bytes().data(), stride, nullptr)) {
      error = "cannot write " + path.string() + ": " + image.message;
      return false;
    }
    // Reached only after a complete write; the failure return above leaves without committing.
    file.Commit();
  } catch (const imaging::WriteError& e) {
    error = e.what();
    return false;
  }
  return true;
}

bool readPng(const std::filesystem::path& path, Picture& picture, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = "cannot read " + path.string() + ": " + image.message;
    return false;
  }
  // The header alone gives the size, so an oversized picture is refused before its pixels are
  // allocated. The read is then abandoned, and libpng's state must be freed by hand;
  // png_image_finish_read frees it itself.
  if (static_cast<std::int64_t>(image.width) * image.height > Picture::kMaxPixels) {
    png_image_free(&image);
    error = path.string() + ": too large";
    return false;
  }
  image.format = PNG_FORMAT_BGRA;
  Picture out(static_cast<int>(image.width), static_cast<int>(image.height), 32);
  if (!png_image_finish_read(&image, nullptr, out.bytes().data(), static_cast<png_int_32>(out.stride()), nullptr)) {
    error = "cannot read " + path.string() + ": " + image.message;
    return false;
  }
  // Assigned only now, so a failed read leaves the caller's picture as it was.
  picture = std::move(out);
  return true;
}

}  // namespace tarnwick::cli
