// One picture of a conversion run written as a still file: the format's
// options go into the save parameters, the format's conversion is done on
// the working picture, and the picture is written.
#pragma once

#include <filesystem>
#include <string_view>

#include "imaging/save_params.h"
#include "picture/picture.h"

namespace tarnwick::imaging {

enum class BmpColors { BlackWhite, BlackWhiteDithered, Colors16, Colors256, TrueColor };
enum class ColorChoice { Monochrome, Colors256, TrueColor };
enum class IconColors { Colors16, Colors256, TrueColor };

// The format options of the conversion dialog, as plain values.
struct StillOptions {
  int jpegQuality = 80;
  BmpColors bmpColors = BmpColors::TrueColor;
  bool tgaCompression = false;
  ColorChoice tgaColors = ColorChoice::TrueColor;
  TiffCompression tiffCompression = TiffCompression::None;
  ColorChoice tiffColors = ColorChoice::TrueColor;
  bool icoTransparent = false;
  Rgb icoTransparentColor{255, 255, 255};
  int icoSize = 32;  // 16, 32 or 64
  IconColors icoColors = IconColors::Colors256;
};

// Writes `frame` to `file` in the format of `extension` ("jpg", "bmp",
// "tga", "tif", "pcx", "png", "ico" or "gif"), replacing an existing file
// only once the new one is complete:
//   jpg  jpegQuality; the first time (while exifMake is empty) the EXIF tags
//        become "Kel", "Vantry Digital Studio", "Tarnwick" and exifPresent is set
//   bmp  black and white ("B/W" nearest colour, "B/W_Dithering" Stucki)
//        turns `frame` itself into a 1-bit picture; 16, 256 colours or 24 bits
//   tga  monochrome, 256 colours or 24 bits; run-length compression
//   tif  monochrome, 256 colours or 24 bits; compression, JPEG at quality 90
//   pcx, png, gif  256 colours
//   ico  one image of icoSize square with 4, 8 or 32 bits; with
//        icoTransparent, `frame` becomes 32 bits and every pixel of exactly
//        icoTransparentColor gets alpha 0
// `params` keep what is set here, as later writes rely on. Throws WriteError
// naming the file and the cause; the old file then stays as it was.
void WriteStill(Picture& frame, SaveParams& params, std::string_view extension, const StillOptions& options,
                const std::filesystem::path& file);

}  // namespace tarnwick::imaging
