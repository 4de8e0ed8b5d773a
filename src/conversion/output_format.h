// The nine output formats of a conversion, in the order the dialog lists them.
#pragma once

#include <optional>
#include <string_view>

namespace tarnwick::conversion {

enum class OutputFormat { AnimatedGif, StillGif, Jpeg, Bmp, Tga, Tiff, Pcx, Png, Ico };

inline constexpr int kOutputFormatCount = 9;

// The format at a list index 0..8, nothing for any other index.
std::optional<OutputFormat> OutputFormatFromIndex(int index);
int OutputFormatIndex(OutputFormat format);

// File extension of the written pictures, without the dot ("gif", "jpg", ...).
std::string_view OutputExtension(OutputFormat format);

}  // namespace tarnwick::conversion
