// Shared pieces of the conversion run tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conversion/conversion_options.h"
#include "scratch_folder.h"

namespace tarnwick::conversion {

// A run of the movie "intro.swf" in `folder` (a 16 x 12 movie of
// `total_frames` frames): 8 x 6 pictures of the frames start..end, every
// `step`-th, into an animated GIF of quality "General".
ConversionOptions Options(const ScratchFolder& folder, std::int64_t start, std::int64_t end,
                          double step, std::int64_t total_frames = 300);

// first, first + step, ... up to last.
std::vector<std::int64_t> Range(std::int64_t first, std::int64_t last, std::int64_t step = 1);

std::string ReadText(const std::string& file);

// Whether ImageMagick's identify opens the file; true when it is not installed.
bool IdentifyOpens(const std::string& file);

}  // namespace tarnwick::conversion
