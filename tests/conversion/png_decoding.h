// Reads a PNG file back with libpng as a 24-bit picture.
#pragma once

#include <string>

#include "picture/picture.h"

namespace tarnwick::conversion {

// Throws std::runtime_error when libpng cannot read the file.
Picture DecodePng(const std::string& path);

}  // namespace tarnwick::conversion
