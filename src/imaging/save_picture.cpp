/*
 * Saves a picture by encoding it into a temporary file that replaces the target at the end.
 * SavePicture opens a ReplacingFile, and Encode picks the writer for the format and reduces the
 * colours to what that writer is given. Icons take a longer way through IconImages, which scales
 * the picture for each entry and derives a mask from the scaled alpha. Standard exceptions from
 * encoding are turned into WriteError, and leaving early destroys the ReplacingFile uncommitted,
 * so the target is not touched.
 */
#include "imaging/save_picture.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/bmp_writer.h"
#include "imaging/dcx_writer.h"
#include "imaging/gif_still_writer.h"
#include "imaging/ico_writer.h"
#include "imaging/jp2_writer.h"
#include "imaging/jpeg_writer.h"
#include "imaging/pcx_writer.h"
#include "imaging/png_writer.h"
#include "imaging/pnm_writer.h"
#include "imaging/replacing_file.h"
#include "imaging/resample.h"
#include "imaging/tga_writer.h"

namespace tarnwick::imaging {
namespace {

// A pixel of an icon is transparent where the scaled alpha is below half.
Picture IconMask(const Picture& bgra) {
  Picture mask(bgra.width(), bgra.height(), 1);
  for (int y = 0; y < bgra.height(); ++y) {
    for (int x = 0; x < bgra.width(); ++x) {
      // Byte 3 of each four is alpha. The cut lies at half: 127 sets the mask bit, 128 leaves the
      // pixel visible.
      if (bgra.row(y)[4 * static_cast<std::size_t>(x) + 3] < 128) mask.setIndex(x, y, 1);
    }
  }
  return mask;
}

std::vector<IconImage> IconImages(const Picture& picture, const SaveParams& params) {
  const Picture bgra = picture.toBgra32();
  std::vector<IconImage> images;
  for (const IconImageParams& entry : params.iconImages) {
    // The first entry without a width ends the list, so later entries are ignored even if they are
    // filled in.
    if (entry.width <= 0) break;
    if (entry.height <= 0) throw std::invalid_argument("icon image height must be above 0");
    // Scaling runs on 32-bit pixels and the depth is reduced afterwards, so the filter blends real
    // colours and the mask comes from alpha at the final size.
    const Picture scaled = Resample(bgra, entry.width, entry.height, ResampleFilter::Sharpen);
    Picture mask = IconMask(scaled);
    switch (entry.bitCount) {
      case 4: images.push_back({ConvertToDepth(scaled, ColorDepth::Colors16), std::move(mask)}); break;
      case 8: images.push_back({ConvertToDepth(scaled, ColorDepth::Colors256), std::move(mask)}); break;
      case 32: images.push_back({scaled, std::move(mask)}); break;
      default:
        throw std::invalid_argument("icon bit count " + std::to_string(entry.bitCount) + " is not 4, 8 or 32");
    }
  }
  if (images.empty()) throw std::invalid_argument("no icon image size is set");
  return images;
}

void Encode(std::FILE* out, const Picture& picture, const SaveParams& params, StillFormat format) {
  const ColorDepth depth = DepthOf(params);
  switch (format) {
    case StillFormat::Jpeg: {
      JpegOptions options{params.jpegQuality, std::nullopt};
      // Without this the options carry no EXIF at all, even if the tag strings are filled in.
      if (params.exifPresent) options.exif = ExifTags{params.exifMake, params.exifModel, params.exifSoftware};
      WriteJpeg(out, picture, options);
      return;
    }
    case StillFormat::Bmp:
    case StillFormat::Os2Bmp:
      WriteBmp(out, ConvertToDepth(picture, depth), {format == StillFormat::Os2Bmp});
      return;
    case StillFormat::Tga:
      WriteTga(out, ConvertToDepth(picture, depth), {params.tgaCompressed});
      return;
    case StillFormat::Tiff:
      WriteTiff(out, ConvertToDepth(picture, depth), {params.tiffCompression, params.tiffJpegQuality});
      return;
    case StillFormat::Pcx:
      WritePcx(out, ConvertToDepth(picture, ColorDepth::Colors256));
      return;
    case StillFormat::Dcx:
      WriteDcx(out, ConvertToDepth(picture, ColorDepth::Colors256));
      return;
    case StillFormat::Png:
      WritePng(out, ConvertToDepth(picture, depth));
      return;
    case StillFormat::Gif:
      // Only true colour is replaced, by 256 colours; the smaller depths pass through as asked.
      WriteGifStill(out, ConvertToDepth(picture, depth == ColorDepth::TrueColor ? ColorDepth::Colors256 : depth));
      return;
    case StillFormat::Ico:
      WriteIco(out, IconImages(picture, params));
      return;
    case StillFormat::Pxm:
      // Anymap is resolved from the converted picture, so the depth settings influence which kind
      // is written.
      WritePnm(out, ConvertToDepth(picture, depth), PnmKind::Anymap);
      return;
    case StillFormat::Ppm:
      WritePnm(out, picture, PnmKind::Pixmap);
      return;
    case StillFormat::Pgm:
      // No conversion is needed: WritePnm computes the luminance of each pixel itself.
      WritePnm(out, picture, PnmKind::Greymap);
      return;
    case StillFormat::Pbm:
      WritePnm(out, ConvertToDepth(picture, ColorDepth::Monochrome), PnmKind::Bitmap);
      return;
    case StillFormat::Jp2:
    case StillFormat::J2k:
      WriteJpeg2000(out, picture, format == StillFormat::Jp2 ? Jpeg2000Container::Jp2 : Jpeg2000Container::J2k);
      return;
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  throw std::invalid_argument("unknown still format");
}

}  // namespace

void SavePicture(const Picture& picture, const SaveParams& params, StillFormat format,
                 const std::filesystem::path& file) {
  // Checked before the temporary file exists, so an empty picture leaves no trace in the folder.
  if (picture.empty()) throw WriteError(file, "the picture is empty");
  ReplacingFile out(file);
  try {
    Encode(out.stream(), picture, params, format);
  } catch (const std::bad_alloc&) {
    // Must stay ahead of the std::exception handler, which would also catch bad_alloc.
    throw WriteError(file, "out of memory");
  } catch (const std::exception& e) {
    throw WriteError(file, e.what());
  }
  // Kept outside the try block: Commit already throws WriteError, and catching that above would
  // wrap the file name into the message twice.
  out.Commit();
}

}  // namespace tarnwick::imaging
