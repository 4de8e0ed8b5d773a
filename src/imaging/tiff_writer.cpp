/*
 * Turns one picture into a TIFF image on a stream the caller has opened; libtiff does the encoding
 * and reaches the stream through stdio callbacks. WriteTiff settles the compression and checks the
 * input, sets the tags, sends the rows through RowBytes from top to bottom and ends with Finish.
 * The order of the tags matters: the compression comes before the JPEG quality, colour mode and
 * predictor, which libtiff accepts only once their codec is chosen. Errors from libtiff collect as
 * text in TiffFile, which turns them into exceptions.
 */
#include "imaging/tiff_writer.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnwick::imaging {
namespace {

// libtiff reaches the open stream through these.
tmsize_t ReadProc(thandle_t h, void* data, tmsize_t size) {
  // With an element size of 1 the count returned is a number of bytes, which is what libtiff
  // compares with its request.
  return static_cast<tmsize_t>(std::fread(data, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(h)));
}
tmsize_t WriteProc(thandle_t h, void* data, tmsize_t size) {
  return static_cast<tmsize_t>(std::fwrite(data, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(h)));
}
// Returns the new position as lseek does, since fseeko itself only reports success. toff_t is
// unsigned, so the failure value -1 arrives as all one bits.
toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
  auto* file = static_cast<std::FILE*>(h);
  if (fseeko(file, static_cast<off_t>(offset), whence) != 0) return static_cast<toff_t>(-1);
  return static_cast<toff_t>(ftello(file));
}
int CloseProc(thandle_t) { return 0; }  // the stream belongs to the caller
// Measures by seeking to the end, then restores the position so that libtiff's next access is not
// displaced.
toff_t SizeProc(thandle_t h) {
  auto* file = static_cast<std::FILE*>(h);
  const off_t here = ftello(file);
  fseeko(file, 0, SEEK_END);
  const off_t size = ftello(file);
  fseeko(file, here, SEEK_SET);
  return static_cast<toff_t>(size);
}
// Returning 0 tells libtiff that the stream cannot be mapped, so it falls back on ReadProc.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// Keeps the first message, as later ones tend to be consequences of it; text beyond 511 characters
// is cut. The result 1 stops libtiff from calling its global handler as well.
int OnError(TIFF*, void* user, const char*, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  auto* message = static_cast<std::string*>(user);
  if (message->empty()) *message = text;
  return 1;
}
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsDeleter {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};
struct TiffDeleter {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

// Owns the libtiff handle but not the stream. libtiff holds the address of message_, so the object
// must not move while the file is open. message_ is declared before tiff_ and thus destroyed after
// it, because TIFFClose may still report an error.
class TiffFile {
 public:
  explicit TiffFile(std::FILE* out) {
    // Needed only during the open call, which copies the handlers, so it may be freed when the
    // constructor ends.
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) throw std::bad_alloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &message_);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, nullptr);
    tiff_.reset(TIFFClientOpenExt("picture", "w", out, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                  MapProc, UnmapProc, options.get()));
    if (!tiff_) Fail("cannot start the file");
  }
  TIFF* get() const { return tiff_.get(); }
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("libtiff: " + (message_.empty() ? what : message_));
  }
  void Check(int ok, const char* what) const {
    if (ok != 1) Fail(what);
  }
  // Writes the directory and flushes; the stream stays open.
  void Finish() {
    // Closing can write too, and TIFFClose returns nothing, so a failure there shows only as a
    // message. That is why message_ is tested after the reset; an error recorded earlier also ends
    // here, even if its call returned 1.
    Check(TIFFWriteDirectory(tiff_.get()), "cannot write the directory");
    tiff_.reset();
    if (!message_.empty()) Fail(message_);
  }

 private:
  std::string message_;
  std::unique_ptr<TIFF, TiffDeleter> tiff_;
};

// Works on a copy, so the picture keeps its own byte order and bits.
std::vector<std::uint8_t> RowBytes(const Picture& picture, int y, int bits, bool white_is_one) {
  const auto row = picture.row(y);
  std::vector<std::uint8_t> out(row.begin(), row.end());
  if (bits == 24 || bits == 32) {
    const std::size_t step = static_cast<std::size_t>(bits / 8);
    // Bytes 10 20 30 become 30 20 10; with 32 bits the step of 4 leaves alpha in place. The bound
    // i + 2 keeps the swap inside the row.
    for (std::size_t i = 0; i + 2 < out.size(); i += step) std::swap(out[i], out[i + 2]);  // BGR to RGB
  } else if (bits == 1 && !white_is_one) {
    for (auto& b : out) b = static_cast<std::uint8_t>(~b);
  }
  return out;
}

}  // namespace

void WriteTiff(std::FILE* out, const Picture& picture, const TiffOptions& options) {
  if (picture.empty()) throw std::runtime_error("TIFF cannot hold an empty picture");
  const int bits = picture.bitsPerPixel();
  const bool colour = bits >= 24;
  TiffCompression compression = options.compression;
  // Done before the quality check, so an indexed picture is not refused for a JPEG quality it will
  // not use. Both precede TiffFile, so a refusal writes nothing to the stream.
  if (compression == TiffCompression::Jpeg && !colour) compression = TiffCompression::Lzw;
  if (compression == TiffCompression::Jpeg && (options.jpegQuality < 1 || options.jpegQuality > 100)) {
    throw std::invalid_argument("TIFF JPEG quality " + std::to_string(options.jpegQuality) +
                                " is not within 1 to 100");
  }

  TiffFile file(out);
  TIFF* tif = file.get();
  const auto w = static_cast<std::uint32_t>(picture.width());
  const auto h = static_cast<std::uint32_t>(picture.height());
  file.Check(TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w), "width");
  file.Check(TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h), "height");
  file.Check(TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, colour ? 8 : bits), "bits per sample");
  // 24 bits give 3 samples of 8 and 32 bits give 4; an indexed picture has one sample as wide as
  // its index.
  file.Check(TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, colour ? bits / 8 : 1), "samples per pixel");
  file.Check(TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG), "planar configuration");
  file.Check(TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT), "orientation");
  file.Check(TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH), "resolution unit");
  file.Check(TIFFSetField(tif, TIFFTAG_XRESOLUTION, 72.0), "x resolution");
  file.Check(TIFFSetField(tif, TIFFTAG_YRESOLUTION, 72.0), "y resolution");
  // RGB accounts for three samples, so the fourth must be declared. Unassociated means the colours
  // are not multiplied by alpha.
  if (bits == 32) {
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    file.Check(TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra), "extra samples");
  }

  const int code = compression == TiffCompression::Lzw    ? COMPRESSION_LZW
                   : compression == TiffCompression::Jpeg ? COMPRESSION_JPEG
                   : compression == TiffCompression::Zip  ? COMPRESSION_ADOBE_DEFLATE
                                                          : COMPRESSION_NONE;
  file.Check(TIFFSetField(tif, TIFFTAG_COMPRESSION, code), "compression");

  // Bilevel pictures are written with 0 = black; a table whose entry 0 is
  // the brighter one flips the bits.
  bool white_is_one = true;
  if (bits == 1) {
    const auto& p = picture.palette();
    // The weights add up to 256, so white gives 65280 and black 0. With black at entry 0 and white
    // at entry 1 the bits stay; the reverse order flips them. Equal entries, as with an empty
    // table, keep the bits.
    auto luminance = [](Rgb c) { return 77 * c.r + 150 * c.g + 29 * c.b; };
    const Rgb c0 = !p.empty() ? p[0] : Rgb{};
    const Rgb c1 = p.size() > 1 ? p[1] : Rgb{};
    white_is_one = luminance(c1) >= luminance(c0);
    file.Check(TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK), "photometric");
  } else if (!colour) {
    file.Check(TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE), "photometric");
    // libtiff reads 16 or 256 entries from each array whatever the palette's size. Missing entries
    // stay 0, and surplus ones are ignored.
    const std::size_t n = std::size_t{1} << bits;
    std::vector<std::uint16_t> r(n), g(n), b(n);
    for (std::size_t i = 0; i < n && i < picture.palette().size(); ++i) {
      // TIFF map entries have 16 bits; the factor 257 spreads 0 to 255 over the full range, as 255
      // * 257 = 65535.
      r[i] = static_cast<std::uint16_t>(picture.palette()[i].r * 257);
      g[i] = static_cast<std::uint16_t>(picture.palette()[i].g * 257);
      b[i] = static_cast<std::uint16_t>(picture.palette()[i].b * 257);
    }
    file.Check(TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data()), "colour map");
  } else if (compression == TiffCompression::Jpeg && bits == 24) {
    file.Check(TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR), "photometric");
    file.Check(TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2), "subsampling");
    // Lets the rows go in as plain RGB while libtiff converts them to YCbCr and halves the chroma
    // both ways.
    file.Check(TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB), "JPEG colour mode");
  } else {
    file.Check(TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB), "photometric");
  }
  if (compression == TiffCompression::Jpeg) {
    file.Check(TIFFSetField(tif, TIFFTAG_JPEGQUALITY, options.jpegQuality), "JPEG quality");
  }
  if (colour && (compression == TiffCompression::Lzw || compression == TiffCompression::Zip)) {
    // Stores the difference from the pixel to the left, which packs better in smooth areas:
    // samples 100, 102, 103 become 100, 2, 1.
    file.Check(TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL), "predictor");
  }
  // JPEG strips hold whole 16-row blocks.
  const std::uint32_t rows_per_strip =
      compression == TiffCompression::Jpeg ? 64 : TIFFDefaultStripSize(tif, 0);
  // The default size depends on the row length, so width, depth and samples must be set by now.
  file.Check(TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows_per_strip), "rows per strip");

  // Rows must arrive in order, since a compressed strip is encoded as one sequence.
  for (int y = 0; y < picture.height(); ++y) {
    std::vector<std::uint8_t> row = RowBytes(picture, y, bits, white_is_one);
    if (TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) != 1) file.Fail("cannot write a row");
  }
  file.Finish();
}

}  // namespace tarnwick::imaging
