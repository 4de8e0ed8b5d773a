// The project's demo movie: four seconds of gradients, a bitmap, a title,
// a morph, nested sprites and a mask.
#pragma once

#include <cstdint>
#include <vector>

namespace tarnwick::demo {

// The SWF file, zlib-compressed; the same bytes every time.
std::vector<std::uint8_t> DemoMovieBytes();

}  // namespace tarnwick::demo
