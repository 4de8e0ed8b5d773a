/*
 * Turns compressed image data into 32-bit pictures whose pixels are stored as blue, green, red,
 * alpha. One entry point picks the PNG, GIF or JPEG decoder by the first bytes, another reads
 * zlib-packed raw pixels, and a third adds a separate alpha plane to a picture already decoded.
 * The decoders compare the size with the caller's pixel limit before they allocate the picture,
 * and report bad data by throwing ParseError. The alpha step instead leaves the picture as it was
 * when its data is too short. Colours stored premultiplied are divided by their alpha on the way
 * out.
 */
#include "swf/bitmap_decoder.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "swf/inflate.h"

namespace tarnwick::swf {
namespace {

// The sizes are 64-bit so that the product of two int dimensions cannot overflow. A bitmap of
// exactly `max_pixels` passes.
void checkSize(std::int64_t width, std::int64_t height, std::int64_t max_pixels) {
  if (width <= 0 || height <= 0) throw ParseError("bitmap has no pixels");
  if (width * height > max_pixels) {
    throw ParseError("bitmap too large: " + std::to_string(width) + " x " + std::to_string(height));
  }
}

// ---- JPEG (libjpeg-turbo) ----

struct JpegErrorManager {
  // Must stay the first member: jpegFail casts the library's pointer to `base` back to the whole
  // struct.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that its error exit does not return. The message is formatted before the jump,
// while the decoder's state still exists, and the frame that called setjmp must still be running.
void jpegFail(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Takes the library's warnings and trace messages, which would otherwise go to stderr. A warning
// therefore does not stop decoding.
void jpegQuiet(j_common_ptr, int) {}

struct JpegResult {
  std::vector<std::uint8_t> bgra;
  int width = 0;
  int height = 0;
  std::string error;
};

// The decoder's error exit jumps back here, so this frame holds no object
// with a destructor; the output lives in the caller's `result`.
bool decodeJpegInto(const std::uint8_t* data, std::size_t size, std::int64_t max_pixels,
                    JpegResult* result) {
  jpeg_decompress_struct cinfo;
  JpegErrorManager err;
  // The error handlers go in before the decoder is created, because creation can already report an
  // error.
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = jpegFail;
  err.base.emit_message = jpegQuiet;
  err.message[0] = '\0';
  // Set before the first library call that can fail; a failure in one of those below comes back
  // here with a nonzero value.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    result->error = err.message;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // libjpeg turns YCCK into CMYK but has no conversion from CMYK to RGB, so both come out as CMYK
  // and are converted by hand below. The choice has to follow jpeg_read_header, which finds the
  // colour space and sets the default output.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  // Checked between the header and jpeg_start_decompress, so an oversized image is refused before
  // the decoder sets up its buffers for it.
  if (std::int64_t{cinfo.image_width} * cinfo.image_height > max_pixels) {
    jpeg_destroy_decompress(&cinfo);
    result->error = "bitmap too large";
    return false;
  }
  jpeg_start_decompress(&cinfo);
  result->width = static_cast<int>(cinfo.output_width);
  result->height = static_cast<int>(cinfo.output_height);
  // CMYK and BGRA both take four bytes a pixel, which lets the conversion below work in place.
  const std::size_t stride = static_cast<std::size_t>(result->width) * 4;
  result->bgra.assign(stride * static_cast<std::size_t>(result->height), 0);
  // The library advances `output_scanline` by the rows it delivered.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = result->bgra.data() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (cmyk) {
    // Adobe CMYK is stored inverted: each value is 255 - ink.
    for (std::size_t i = 0; i < result->bgra.size(); i += 4) {
      // All four values are read before the first write, which lands on the same bytes. With
      // inverted inks, red is c * k / 255: stored 128 and 128 give 64, and a stored 0 (full ink)
      // gives 0.
      const int c = result->bgra[i], m = result->bgra[i + 1], y = result->bgra[i + 2],
                k = result->bgra[i + 3];
      result->bgra[i] = static_cast<std::uint8_t>(y * k / 255);
      result->bgra[i + 1] = static_cast<std::uint8_t>(m * k / 255);
      result->bgra[i + 2] = static_cast<std::uint8_t>(c * k / 255);
      result->bgra[i + 3] = 255;
    }
  }
  return true;
}

// Joins the tables and the image, dropping the EOI/SOI pairs that separate
// them (and that some encoders put in front of the image): FF D9 cannot
// occur inside entropy-coded data, so this never cuts real image data.
std::vector<std::uint8_t> joinJpeg(std::span<const std::uint8_t> tables,
                                   std::span<const std::uint8_t> image) {
  std::vector<std::uint8_t> joined(tables.begin(), tables.end());
  joined.insert(joined.end(), image.begin(), image.end());
  std::vector<std::uint8_t> out;
  out.reserve(joined.size());
  for (std::size_t i = 0; i < joined.size(); ++i) {
    // Tables ending in FF D9 followed by an image starting with FF D8 become one stream. The pair
    // at index 0 is left for the step after the loop, since dropping it whole would also remove
    // the start marker.
    if (i + 3 < joined.size() && joined[i] == 0xFF && joined[i + 1] == 0xD9 &&
        joined[i + 2] == 0xFF && joined[i + 3] == 0xD8 && i != 0) {
      i += 3;
      continue;
    }
    out.push_back(joined[i]);
  }
  // A leading EOI+SOI pair: keep only the SOI.
  if (out.size() >= 4 && out[0] == 0xFF && out[1] == 0xD9 && out[2] == 0xFF && out[3] == 0xD8) {
    out.erase(out.begin(), out.begin() + 2);
  }
  return out;
}

Picture decodeJpeg(std::span<const std::uint8_t> data, std::span<const std::uint8_t> tables,
                   std::int64_t max_pixels) {
  const std::vector<std::uint8_t> stream = joinJpeg(tables, data);
  JpegResult result;
  if (!decodeJpegInto(stream.data(), stream.size(), max_pixels, &result)) {
    throw ParseError("JPEG data: " + result.error);
  }
  checkSize(result.width, result.height, max_pixels);
  Picture picture(result.width, result.height, 32);
  // Copies everything in one go, which relies on the picture's rows being width * 4 bytes with no
  // gap between them.
  std::copy(result.bgra.begin(), result.bgra.end(), picture.bytes().begin());
  return picture;
}

// ---- PNG (libpng) ----

Picture decodePng(std::span<const std::uint8_t> data, std::int64_t max_pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    throw ParseError(std::string("PNG data: ") + image.message);
  }
  // The bound 0x7FFFFFFF keeps the casts to int below in range. The read has begun but not
  // finished here, so the image must be freed by hand.
  if (std::int64_t{image.width} * image.height > max_pixels || image.width == 0 ||
      image.height == 0 || image.width > 0x7FFFFFFF || image.height > 0x7FFFFFFF) {
    png_image_free(&image);
    throw ParseError("PNG data: bitmap too large");
  }
  // Set between begin and finish, this asks libpng to convert whatever the file holds to 8-bit
  // BGRA; images without alpha come out opaque.
  image.format = PNG_FORMAT_BGRA;
  Picture picture(static_cast<int>(image.width), static_cast<int>(image.height), 32);
  if (!png_image_finish_read(&image, nullptr, picture.bytes().data(),
                             static_cast<png_int_32>(picture.stride()), nullptr)) {
    const std::string message = image.message;
    png_image_free(&image);
    throw ParseError("PNG data: " + message);
  }
  return picture;
}

// ---- GIF (giflib): the first image, on its logical screen ----

struct GifSource {
  std::span<const std::uint8_t> data;
  std::size_t pos = 0;
};

// Hands out at most what is left, so `pos` never passes the end and the subtraction cannot wrap.
// Near the end it returns fewer bytes than asked, which giflib treats as a read error.
int gifRead(GifFileType* gif, GifByteType* out, int size) {
  auto* src = static_cast<GifSource*>(gif->UserData);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), src->data.size() - src->pos);
  std::memcpy(out, src->data.data() + src->pos, n);
  src->pos += n;
  return static_cast<int>(n);
}

// Closes the file on every way out of decodeGif, the throws included.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

Picture decodeGif(std::span<const std::uint8_t> data, std::int64_t max_pixels) {
  // Declared before `gif` so that it is destroyed after it: giflib keeps a pointer to it.
  GifSource source{data};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, gifRead, &error));
  if (!gif) throw ParseError(std::string("GIF data: ") + GifErrorString(error));
  // -1 equals no palette index, so without a transparency entry nothing is skipped.
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE) {
      throw ParseError("GIF data: no image");
    }
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) throw ParseError("GIF data: bad extension");
      // `block[0]` is the length, bit 0 of `block[1]` says whether a transparent index is given,
      // and `block[4]` is that index. The length test comes before the later bytes are used.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1)) transparent = block[4];
      // The remaining sub-blocks have to be read through before the next record can be.
      while (block) {
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) throw ParseError("GIF data: bad extension");
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) throw ParseError("GIF data: bad image descriptor");
    const GifImageDesc& desc = gif->Image;
    const int screen_w = gif->SWidth > 0 ? gif->SWidth : desc.Width;
    const int screen_h = gif->SHeight > 0 ? gif->SHeight : desc.Height;
    // Both sizes need the check: the screen sets the size of the picture, the image that of the
    // index buffer, and the image may be larger than the screen.
    checkSize(screen_w, screen_h, max_pixels);
    checkSize(desc.Width, desc.Height, max_pixels);
    // An image's own colour table takes precedence over the one for the whole file.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map) throw ParseError("GIF data: no colour table");
    std::vector<GifPixelType> pixels(static_cast<std::size_t>(desc.Width) * desc.Height);
    auto readRow = [&](int y) {
      if (DGifGetLine(gif.get(), pixels.data() + static_cast<std::size_t>(y) * desc.Width, desc.Width) ==
          GIF_ERROR) {
        throw ParseError("GIF data: truncated image");
      }
    };
    // Interlaced rows arrive in four passes. For a height of 10 the order is 0, 8, then 4, then 2,
    // 6, then 1, 3, 5, 7, 9. The decoder reads in sequence, so rows are requested in that order
    // and stored at their final place.
    if (desc.Interlace) {
      constexpr int kStart[] = {0, 4, 2, 1};
      constexpr int kStep[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < desc.Height; y += kStep[pass]) readRow(y);
      }
    } else {
      for (int y = 0; y < desc.Height; ++y) readRow(y);
    }
    Picture picture(screen_w, screen_h, 32);
    for (int y = 0; y < desc.Height; ++y) {
      const int ty = desc.Top + y;
      // Parts of the image outside the screen are cut off here and in the column test below.
      if (ty < 0 || ty >= screen_h) continue;
      auto row = picture.row(ty);
      for (int x = 0; x < desc.Width; ++x) {
        const int tx = desc.Left + x;
        if (tx < 0 || tx >= screen_w) continue;
        const int index = pixels[static_cast<std::size_t>(y) * desc.Width + x];
        // Transparent pixels, and indices beyond the colour table, keep what the new picture held.
        if (index == transparent || index >= map->ColorCount) continue;
        const GifColorType& c = map->Colors[index];
        std::uint8_t* p = &row[static_cast<std::size_t>(tx) * 4];
        p[0] = c.Blue;
        p[1] = c.Green;
        p[2] = c.Red;
        p[3] = 255;
      }
    }
    return picture;
  }
}

// Rounds up to a multiple of four: 5 gives 8, 8 stays 8.
std::size_t paddedRow(std::size_t bytes) { return (bytes + 3) & ~std::size_t{3}; }

// Rounds to nearest: c = 64 with a = 128 gives (16320 + 64) / 128 = 128. The cap covers a colour
// larger than its alpha, and alpha 0 gives 0 instead of a division by zero.
std::uint8_t unpremultiply(int c, int a) {
  return a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
}

}  // namespace

Picture decodeImageData(std::span<const std::uint8_t> data, std::span<const std::uint8_t> jpeg_tables,
                        std::int64_t max_pixels) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
  static constexpr std::uint8_t kGif[] = {'G', 'I', 'F', '8'};
  // Data shorter than four bytes, or with neither signature, goes to the JPEG decoder, which alone
  // uses the tables.
  if (data.size() >= 4 && std::equal(kPng, kPng + 4, data.begin())) return decodePng(data, max_pixels);
  if (data.size() >= 4 && std::equal(kGif, kGif + 4, data.begin())) return decodeGif(data, max_pixels);
  return decodeJpeg(data, jpeg_tables, max_pixels);
}

// Expects a 32-bit picture and one alpha byte per pixel, in row order. It must run once per
// picture, as a second run would divide the colours again.
void applyAlphaPlane(Picture& picture, std::span<const std::uint8_t> compressed_alpha) {
  const std::size_t pixels = static_cast<std::size_t>(picture.width()) * picture.height();
  const Inflated alpha = inflateZlib(compressed_alpha, pixels);
  if (alpha.bytes.size() < pixels) return;
  // The colours of the JPEG are premultiplied by this alpha: they are
  // brought back to straight colours.
  auto bytes = picture.bytes();
  for (std::size_t i = 0; i < pixels; ++i) {
    const unsigned a = alpha.bytes[i];
    for (std::size_t k = 0; k < 3; ++k) {
      std::uint8_t& c = bytes[i * 4 + k];
      c = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (c * 255u + a / 2) / a));
    }
    bytes[i * 4 + 3] = static_cast<std::uint8_t>(a);
  }
}

Picture decodeLossless(ByteReader& in, int version, std::int64_t max_pixels) {
  const std::uint8_t format = in.u8();
  const int width = in.u16();
  const int height = in.u16();
  if (format != 3 && format != 4 && format != 5) {
    throw ParseError("unknown lossless bitmap format " + std::to_string(format));
  }
  // The 15-bit layout has no alpha value to read, so it is refused for version 2.
  if (format == 4 && version == 2) throw ParseError("15-bit lossless bitmap with alpha");
  checkSize(width, height, max_pixels);
  // The byte holds the number of colours less one: 255 means 256.
  const std::size_t palette_size = format == 3 ? std::size_t{in.u8()} + 1 : 0;
  const std::size_t entry = version == 2 ? 4 : 3;
  const std::size_t w = static_cast<std::size_t>(width);
  // Rows of formats 3 and 4 are padded to four bytes: a width of 5 takes 8 bytes in format 3, 12
  // in format 4 and 20 in format 5.
  const std::size_t stride = format == 3 ? paddedRow(w) : format == 4 ? paddedRow(w * 2) : w * 4;
  const std::size_t expected = palette_size * entry + stride * static_cast<std::size_t>(height);
  Inflated raw = inflateZlib(in.rest(), expected);
  // Fails just when nothing could be unpacked; a partial result is used as far as it goes.
  if (raw.bytes.empty()) throw ParseError("lossless bitmap: " + raw.error);
  raw.bytes.resize(expected, 0);  // a short stream leaves the missing pixels empty
  const std::uint8_t* src = raw.bytes.data();

  Picture picture(width, height, 32);
  for (int y = 0; y < height; ++y) {
    // The palette comes first, then the rows. Because the buffer was resized to `expected`, each
    // row lies inside it even when the stream was short.
    const std::uint8_t* line = src + palette_size * entry + stride * static_cast<std::size_t>(y);
    auto row = picture.row(y);
    for (std::size_t x = 0; x < w; ++x) {
      std::uint8_t r = 0, g = 0, b = 0, a = 255;
      if (format == 3) {
        const std::size_t index = line[x];
        if (index < palette_size) {
          const std::uint8_t* c = src + index * entry;
          r = c[0], g = c[1], b = c[2];
          if (version == 2) a = c[3];
        } else {
          // An index beyond the palette becomes black, or fully transparent in version 2.
          a = version == 2 ? 0 : 255;
        }
      } else if (format == 4) {
        // High byte first, five bits each for red, green and blue, with the top bit unused.
        // Scaling maps 31 to 255 and 16 to 131.
        const int v = (line[x * 2] << 8) | line[x * 2 + 1];
        r = static_cast<std::uint8_t>(((v >> 10) & 31) * 255 / 31);
        g = static_cast<std::uint8_t>(((v >> 5) & 31) * 255 / 31);
        b = static_cast<std::uint8_t>((v & 31) * 255 / 31);
      } else {
        // Stored as alpha, red, green, blue. Version 2 uses the first byte; otherwise it is
        // ignored and the pixel stays opaque.
        const std::uint8_t* c = line + x * 4;
        if (version == 2) a = c[0];
        r = c[1], g = c[2], b = c[3];
      }
      if (version == 2) {  // stored premultiplied
        r = unpremultiply(r, a);
        g = unpremultiply(g, a);
        b = unpremultiply(b, a);
      }
      std::uint8_t* p = &row[x * 4];
      p[0] = b, p[1] = g, p[2] = r, p[3] = a;
    }
  }
  return picture;
}

}  // namespace tarnwick::swf
