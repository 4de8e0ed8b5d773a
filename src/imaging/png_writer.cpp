/*
 * Turns a picture into a PNG stream by handing libpng complete rows. WritePng first lets Prepare
 * build every buffer, then creates the libpng structures, and last runs Encode, which holds the
 * setjmp. A libpng error during Encode reaches OnError, which stores the text in the shared
 * ErrorState and jumps back, so that Encode returns false and WritePng throws with that text. The
 * order matters because a longjmp runs no C++ destructors: the buffers and structures belong to
 * objects in WritePng, outside the jump.
 */
#include "imaging/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnwick::imaging {
namespace {

struct ErrorState {
  std::string message;
};

// libpng requires that an error handler does not return. The jump lands at the setjmp in Encode,
// which then yields 1 and takes the failure branch.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  static_cast<ErrorState*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

// An empty handler keeps warnings quiet; with a null one libpng would print them to stderr.
void OnWarning(png_structp, png_const_charp) {}

// Owns the libpng write and info structures.
class PngHandle {
 public:
  // libpng keeps the address of `errors`, so that object must outlive the handle; WritePng
  // declares it first.
  explicit PngHandle(ErrorState& errors)
      : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnError, OnWarning)) {
    if (png_ == nullptr) throw std::runtime_error("libpng could not start");
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
      // A constructor that throws gets no destructor call, so the write structure is freed here.
      png_destroy_write_struct(&png_, nullptr);
      throw std::runtime_error("libpng could not start");
    }
  }
  ~PngHandle() { png_destroy_write_struct(&png_, &info_); }
  PngHandle(const PngHandle&) = delete;
  PngHandle& operator=(const PngHandle&) = delete;
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_ = nullptr;
};

// Everything libpng needs, prepared before any libpng call can jump.
struct PngImage {
  int color_type = PNG_COLOR_TYPE_RGB;
  std::vector<png_color> palette;
  std::vector<std::vector<png_byte>> rows;
  std::vector<png_bytep> row_pointers;
};

PngImage Prepare(const Picture& picture) {
  PngImage image;
  const auto width = static_cast<std::size_t>(picture.width());
  if (picture.isIndexed()) {
    image.color_type = PNG_COLOR_TYPE_PALETTE;
    image.palette.assign(256, png_color{0, 0, 0});
    for (std::size_t i = 0; i < picture.palette().size(); ++i) {
      const Rgb c = picture.palette()[i];
      image.palette[i] = png_color{c.r, c.g, c.b};
    }
  } else {
    image.color_type = picture.bitsPerPixel() == 32 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
  }
  // Indexed pixels take a whole byte each, even from a 1- or 4-bit picture, because Encode
  // declares a bit depth of 8.
  const std::size_t channels = picture.isIndexed() ? 1 : static_cast<std::size_t>(picture.bitsPerPixel() / 8);
  image.rows.assign(static_cast<std::size_t>(picture.height()), std::vector<png_byte>(width * channels));
  for (int y = 0; y < picture.height(); ++y) {
    auto& row = image.rows[static_cast<std::size_t>(y)];
    if (picture.isIndexed()) {
      for (int x = 0; x < picture.width(); ++x) row[static_cast<std::size_t>(x)] = static_cast<png_byte>(picture.indexAt(x, y));
    } else {
      const auto in = picture.row(y);
      for (std::size_t x = 0; x < width; ++x) {  // B,G,R(,A) to R,G,B(,A)
        row[x * channels] = in[x * channels + 2];
        row[x * channels + 1] = in[x * channels + 1];
        row[x * channels + 2] = in[x * channels];
        if (channels == 4) row[x * channels + 3] = in[x * channels + 3];
      }
    }
    // `rows` has its full size before the loop, so these addresses stay valid, also when the
    // vectors are moved out on return.
    image.row_pointers.push_back(row.data());
  }
  return image;
}

// No C++ object with a destructor is created between setjmp and the end.
bool Encode(const PngHandle& handle, std::FILE* out, const Picture& picture, PngImage& image) {
  if (setjmp(png_jmpbuf(handle.png()))) return false;
  png_init_io(handle.png(), out);
  png_set_IHDR(handle.png(), handle.info(), static_cast<png_uint_32>(picture.width()),
               static_cast<png_uint_32>(picture.height()), 8, image.color_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.color_type == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(handle.png(), handle.info(), image.palette.data(), static_cast<int>(image.palette.size()));
  }
  // Only the pointers are stored here; the row buffers must stay alive until png_write_png has
  // returned.
  png_set_rows(handle.png(), handle.info(), image.row_pointers.data());
  png_write_png(handle.png(), handle.info(), PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

void WritePng(std::FILE* out, const Picture& picture) {
  if (picture.empty()) throw std::runtime_error("PNG cannot hold an empty picture");
  PngImage image = Prepare(picture);
  ErrorState errors;
  PngHandle handle(errors);
  if (!Encode(handle, out, picture, image)) throw std::runtime_error("libpng: " + errors.message);
}

}  // namespace tarnwick::imaging
