/*
 * Looks up the format for a file extension by lower-casing it and scanning a small table for an
 * exact match. Several spellings may share a format, while Os2Bmp has no entry and so has to be
 * chosen by other means. A leading dot is not stripped, so ".png" finds nothing.
 */
#include "imaging/still_format.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace tarnwick::imaging {

std::optional<StillFormat> FormatFromExtension(std::string_view extension) {
  std::string lower(extension);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 127 can be.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static constexpr std::pair<std::string_view, StillFormat> kExtensions[] = {
      {"jpg", StillFormat::Jpeg}, {"jpeg", StillFormat::Jpeg}, {"jpe", StillFormat::Jpeg},
      {"gif", StillFormat::Gif},  {"tif", StillFormat::Tiff},  {"tiff", StillFormat::Tiff},
      {"pcx", StillFormat::Pcx},  {"png", StillFormat::Png},   {"bmp", StillFormat::Bmp},
      {"tga", StillFormat::Tga},  {"pxm", StillFormat::Pxm},   {"ppm", StillFormat::Ppm},
      {"pgm", StillFormat::Pgm},  {"pbm", StillFormat::Pbm},   {"jp2", StillFormat::Jp2},
      {"j2k", StillFormat::J2k},  {"dcx", StillFormat::Dcx},   {"ico", StillFormat::Ico},
  };
  for (const auto& [name, format] : kExtensions) {
    if (name == lower) return format;
  }
  return std::nullopt;
}

}  // namespace tarnwick::imaging
