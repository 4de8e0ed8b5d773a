/*
 * Maps formats to list indexes and file extensions through the numeric order of the enum.
 */
#include "conversion/output_format.h"

#include <array>

namespace tarnwick::conversion {
namespace {

// Indexed by the enum value, so the order must match OutputFormat; both GIF formats share one
// extension.
constexpr std::array<std::string_view, kOutputFormatCount> kExtensions = {
    "gif", "gif", "jpg", "bmp", "tga", "tif", "pcx", "png", "ico"};

}  // namespace

std::optional<OutputFormat> OutputFormatFromIndex(int index) {
  if (index < 0 || index >= kOutputFormatCount) return std::nullopt;
  return static_cast<OutputFormat>(index);
}

int OutputFormatIndex(OutputFormat format) { return static_cast<int>(format); }

std::string_view OutputExtension(OutputFormat format) {
  return kExtensions[static_cast<std::size_t>(format)];
}

}  // namespace tarnwick::conversion
