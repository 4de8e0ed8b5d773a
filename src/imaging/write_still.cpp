/*
 * Prepares one picture for a still format and hands it to SavePicture. The extension selects the
 * format; its case copies the matching options into the save parameters and, for black-and-white
 * BMP and transparent icons, also changes the working picture. Both belong to the caller and keep
 * these changes, even when the save then fails.
 */
#include "imaging/write_still.h"

#include <string>

#include "imaging/color_depth.h"
#include "imaging/replacing_file.h"
#include "imaging/save_picture.h"
#include "imaging/still_format.h"

namespace tarnwick::imaging {
namespace {

void SetDepth(SaveParams& params, int bits, int samples) {
  params.bitsPerSample = bits;
  params.samplesPerPixel = samples;
}

// Both numbers together give the pixel size: 8 bits by 3 samples is 24 bits, 8 by 1 an index into
// 256 colours.
void SetDepth(SaveParams& params, ColorChoice choice) {
  switch (choice) {
    case ColorChoice::Monochrome: SetDepth(params, 1, 1); break;
    case ColorChoice::Colors256: SetDepth(params, 8, 1); break;
    case ColorChoice::TrueColor: SetDepth(params, 8, 3); break;
  }
}

// The conversion comes first because the loop steps 4 bytes per pixel in the order blue, green,
// red, alpha. With white as the colour, 255, 255, 254 does not match and keeps its alpha.
void MakeTransparent(Picture& frame, Rgb colour) {
  frame = frame.toBgra32();
  for (int y = 0; y < frame.height(); ++y) {
    std::uint8_t* p = frame.row(y).data();
    for (int x = 0; x < frame.width(); ++x, p += 4) {
      if (p[0] == colour.b && p[1] == colour.g && p[2] == colour.r) p[3] = 0;
    }
  }
}

}  // namespace

void WriteStill(Picture& frame, SaveParams& params, std::string_view extension, const StillOptions& options,
                const std::filesystem::path& file) {
  const std::optional<StillFormat> format = FormatFromExtension(extension);
  // Thrown before params or frame are touched.
  if (!format) throw WriteError(file, "no still format has the extension \"" + std::string(extension) + "\"");
  switch (*format) {
    case StillFormat::Jpeg:
      params.jpegQuality = options.jpegQuality;
      // A make already present leaves all four fields alone, so tags from elsewhere are not mixed
      // with these.
      if (params.exifMake.empty()) {
        params.exifMake = "Kel";
        params.exifModel = "Vantry Digital Studio";
        params.exifSoftware = "Tarnwick";
        params.exifPresent = true;
      }
      break;
    case StillFormat::Bmp:
      switch (options.bmpColors) {
        case BmpColors::BlackWhite:
        case BmpColors::BlackWhiteDithered:
          frame = ToOneBit(RenderBlackAndWhite(frame, options.bmpColors == BmpColors::BlackWhite
                                                          ? gif::DitherKind::NearestColor
                                                          : gif::DitherKind::DiffuseStucki));
          SetDepth(params, 1, 1);
          break;
        case BmpColors::Colors16: SetDepth(params, 4, 1); break;
        case BmpColors::Colors256: SetDepth(params, 8, 1); break;
        case BmpColors::TrueColor: SetDepth(params, 8, 3); break;
      }
      break;
    case StillFormat::Tga:
      SetDepth(params, options.tgaColors);
      params.tgaCompressed = options.tgaCompression;
      break;
    case StillFormat::Tiff:
      SetDepth(params, options.tiffColors);
      params.tiffCompression = options.tiffCompression;
      // With another compression the earlier tiffJpegQuality stays in params.
      if (options.tiffCompression == TiffCompression::Jpeg) params.tiffJpegQuality = 90;
      break;
    case StillFormat::Pcx:
    case StillFormat::Png:
    case StillFormat::Gif:
      SetDepth(params, 8, 1);
      break;
    case StillFormat::Ico: {
      const int bits = options.icoColors == IconColors::Colors16    ? 4
                       : options.icoColors == IconColors::Colors256 ? 8
                                                                     : 32;
      params.iconImages[0] = {options.icoSize, options.icoSize, bits};
      if (bits == 32) {
        // Alpha is not counted as a sample here; the 32 bits are recorded in iconImages.
        SetDepth(params, 8, 3);
      } else {
        SetDepth(params, bits, 1);
      }
      if (options.icoTransparent) MakeTransparent(frame, options.icoTransparentColor);
      break;
    }
    // Catches formats that FormatFromExtension knows but this function has no case for, before
    // SavePicture is reached.
    default:
      throw WriteError(file, "a conversion run writes no \"" + std::string(extension) + "\" files");
  }
  SavePicture(frame, params, *format, file);
}

}  // namespace tarnwick::imaging
