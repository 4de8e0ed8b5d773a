// Writes the frames of an animation in their smallest form that composites to
// the same pictures: each frame is cropped to what it changes on the screen,
// pixels that show what is already there may become transparent where that
// shortens the image data, the colour table is the global one or the smallest
// local one that holds the frame, and of these forms the shortest is written.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "gif/gif_image.h"

namespace tarnwick::gif {

class TAnimationOptimizer {
 public:
  // `image` gives the logical screen and the global table; its header must
  // already be final. Frames are then written in order with SaveFrame.
  explicit TAnimationOptimizer(TGIFImage& image);

  // Writes the frame (its extensions, descriptor, table and image data) in
  // its shortest form. Frames with a disposal method of 2 or more, and all
  // frames after one, are written as they are.
  void SaveFrame(const TGIFSubImage& frame, std::ostream& stream);

 private:
  TGIFImage& image_;
  int width_;
  int height_;
  bool gave_up_ = false;
  // The screen as composited so far, colour 0x00BBGGRR per pixel; kUnset
  // where no frame has drawn yet.
  std::vector<std::uint32_t> screen_;
  std::vector<std::uint16_t> dictionary_;  // scratch of the fills that follow the encoder
};

// Writes the whole image through the optimizer, with the safety of WriteToFile.
// An image without a global table gets one of all its frames' colours when
// they fit in one table.
void WriteOptimized(TGIFImage& image, const std::filesystem::path& path);

}  // namespace tarnwick::gif
