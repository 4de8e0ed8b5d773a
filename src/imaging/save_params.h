// The save parameters that go with the working picture and that every
// still-image writer reads. They keep their values until something sets them.
#pragma once

#include <array>
#include <string>

#include "imaging/color_depth.h"
#include "imaging/tiff_writer.h"

namespace tarnwick::imaging {

struct IconImageParams {
  int width = 0;     // 0 ends the list of images
  int height = 0;
  int bitCount = 0;  // 4, 8 or 32
};

struct SaveParams {
  // bits x samples: 1 x 1 black and white, 4 x 1 16 colours, 8 x 1 256
  // colours with a palette, 8 x 3 24-bit true colour.
  int bitsPerSample = 8;
  int samplesPerPixel = 3;
  int jpegQuality = 80;  // 1 to 100
  std::string exifMake;
  std::string exifModel;
  std::string exifSoftware;
  bool exifPresent = false;
  bool tgaCompressed = true;
  TiffCompression tiffCompression = TiffCompression::None;
  int tiffJpegQuality = 80;
  std::array<IconImageParams, 16> iconImages = {IconImageParams{64, 64, 8}};
};

// The colour depth bits per sample and samples per pixel ask for; any
// combination other than 1 x 1, 4 x 1 and 8 x 1 means true colour.
ColorDepth DepthOf(const SaveParams& params);

}  // namespace tarnwick::imaging
