/*
 * Compresses a picture to JPEG with libjpeg, row by row, converting each pixel to RGB. WriteJpeg
 * checks the arguments and prepares everything that allocates or throws, then hands it to Encode.
 * A libjpeg error ends in OnError, which stores the message and jumps back into Encode; that
 * returns false, and WriteJpeg turns the message into an exception. The compressor is released by
 * its destructor in WriteJpeg, outside the jump.
 */
#include "imaging/jpeg_writer.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/exif_block.h"

namespace tarnwick::imaging {
namespace {

// The libjpeg part must stay the first member, since OnError casts a pointer to it back to the
// whole structure.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Must not return, because libjpeg cannot continue after error_exit.
[[noreturn]] void OnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  errors->base.format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Owns the compressor.
class Compressor {
 public:
  explicit Compressor(ErrorManager& errors) {
    info_.err = jpeg_std_error(&errors.base);
    // Set after jpeg_std_error, which installs a default handler that ends the process.
    errors.base.error_exit = OnError;
  }
  ~Compressor() {
    if (created_) jpeg_destroy_compress(&info_);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
  jpeg_compress_struct* get() { return &info_; }
  void created() { created_ = true; }

 private:
  jpeg_compress_struct info_{};
  bool created_ = false;
};

// No C++ object with a destructor is created between setjmp and the end.
bool Encode(Compressor& compressor, ErrorManager& errors, std::FILE* out, const Picture& picture, int quality,
            const std::vector<std::uint8_t>& exif, std::vector<JSAMPLE>& rgb) {
  if (setjmp(errors.jump)) return false;
  jpeg_compress_struct* info = compressor.get();
  jpeg_create_compress(info);
  compressor.created();
  jpeg_stdio_dest(info, out);
  info->image_width = static_cast<JDIMENSION>(picture.width());
  info->image_height = static_cast<JDIMENSION>(picture.height());
  info->input_components = 3;
  info->in_color_space = JCS_RGB;
  // Needs the input colour space set beforehand, and resets other settings, so the quality and the
  // JFIF flag come after it.
  jpeg_set_defaults(info);
  jpeg_set_quality(info, quality, TRUE);
  // With EXIF the APP1 block comes first, as EXIF readers expect.
  if (!exif.empty()) info->write_JFIF_header = FALSE;
  jpeg_start_compress(info, TRUE);
  // Markers have to be written after the start of compression and before the first row.
  if (!exif.empty()) jpeg_write_marker(info, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const Rgb c = picture.colorAt(x, y);
      rgb[3 * static_cast<std::size_t>(x)] = c.r;
      rgb[3 * static_cast<std::size_t>(x) + 1] = c.g;
      rgb[3 * static_cast<std::size_t>(x) + 2] = c.b;
    }
    JSAMPROW row = rgb.data();
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
  return true;
}

}  // namespace

void WriteJpeg(std::FILE* out, const Picture& picture, const JpegOptions& options) {
  if (options.quality < 1 || options.quality > 100) {
    throw std::invalid_argument("JPEG quality " + std::to_string(options.quality) + " is not within 1 to 100");
  }
  if (picture.empty() || picture.width() > JPEG_MAX_DIMENSION || picture.height() > JPEG_MAX_DIMENSION) {
    throw std::runtime_error("picture size out of range for JPEG");
  }
  const std::vector<std::uint8_t> exif =
      options.exif ? BuildExifBlock(*options.exif, picture.width(), picture.height()) : std::vector<std::uint8_t>{};
  // The marker's 16-bit length field counts its own 2 bytes, leaving 65535 - 2 = 65533 for the
  // data.
  if (exif.size() > 65533) throw std::runtime_error("EXIF block too large for one JPEG marker");
  // The row buffer is allocated here because a jump out of libjpeg would skip the destructor of a
  // vector created inside Encode.
  std::vector<JSAMPLE> rgb(static_cast<std::size_t>(picture.width()) * 3);
  // Declared before the compressor, which keeps a pointer to it and so has to be destroyed first.
  ErrorManager errors{};
  Compressor compressor(errors);
  if (!Encode(compressor, errors, out, picture, options.quality, exif, rgb)) {
    throw std::runtime_error(std::string("libjpeg: ") + errors.message);
  }
}

}  // namespace tarnwick::imaging
