// PNG files of pictures, through libpng: rendered frames out, reference
// pictures in.
#pragma once

#include <filesystem>
#include <string>

#include "picture/picture.h"

namespace tarnwick::cli {

// Writes a 24-bit (RGB) or 32-bit (RGBA) picture; false with `error` set
// when the file cannot be written or the depth is another one. The file is
// written under a temporary name and replaces one already there only when
// complete.
bool writePng(const std::filesystem::path& path, const Picture& picture, std::string& error);

// Reads any PNG as a 32-bit picture (blue, green, red, straight alpha);
// false with `error` set when it cannot.
bool readPng(const std::filesystem::path& path, Picture& picture, std::string& error);

}  // namespace tarnwick::cli
