// Reads an animated GIF back with giflib as the screens a viewer shows.
#pragma once

#include <string>
#include <vector>

#include "picture/picture.h"

namespace tarnwick::cli {

struct GifScreens {
  int width = 0;
  int height = 0;
  std::vector<std::vector<Rgb>> screens;  // row-major, after each frame
};

// Throws std::runtime_error when giflib cannot read the file.
GifScreens ReadGif(const std::string& path);

}  // namespace tarnwick::cli
