// The animated GIF of a run: every picture becomes a frame of one file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "conversion/conversion_options.h"
#include "conversion/picture_output.h"

namespace tarnwick::conversion {

// Largest height of the strip that collects the pictures of "Best".
inline constexpr std::int64_t kBestStripRowLimit = 63000;

// Qualities "General" and "Good" reduce each picture on its own and end
// with one shared colour table; "Best" collects the pictures in a strip and
// gives them one palette chosen from all of them together.
std::unique_ptr<PictureOutput> MakeAnimationOutput(const ConversionOptions& options,
                                                   const std::string& file_name);

}  // namespace tarnwick::conversion
