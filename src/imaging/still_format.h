// The still-picture formats that can be written, and the one a file
// extension names.
#pragma once

#include <optional>
#include <string_view>

namespace tarnwick::imaging {

enum class StillFormat {
  Jpeg,
  Gif,
  Tiff,
  Pcx,
  Png,
  Bmp,
  Os2Bmp,
  Tga,
  Pxm,
  Ppm,
  Pgm,
  Pbm,
  Jp2,
  J2k,
  Dcx,
  Ico,
};

// The format of an extension, without the dot and in any case ("jpg",
// "JPEG", "tif", ...); "bmp" is the Windows bitmap. Nothing for an
// extension no writer handles.
std::optional<StillFormat> FormatFromExtension(std::string_view extension);

}  // namespace tarnwick::imaging
