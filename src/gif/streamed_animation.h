// An animated GIF built picture by picture with memory that does not grow
// with the picture count: each frame is compacted against the one before as
// soon as the next arrives, and its index data then waits in a private
// temporary file until the file is written.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "gif/frame_steps.h"
#include "gif/gif_image.h"
#include "gif/pixel_spill.h"

namespace tarnwick::gif {

// The file is byte for byte the one that AppendFrame for every picture, then
// CompactFrames with all steps, BuildSharedColorTable and WriteToFile give,
// for frames with their own colour tables, no global table, no transparency
// and no disposal method of 2 or more (what pictures made into frames have);
// other frames throw std::logic_error.
class TStreamedAnimation {
 public:
  // `image` carries the colour settings and has no frames yet; it must
  // outlive this object. The temporary file goes into `spill_folder` (the
  // system's temporary folder when empty).
  explicit TStreamedAnimation(TGIFImage& image, const std::filesystem::path& spill_folder = {});

  // Makes the picture the next frame and returns it, for the caller to add
  // its extensions before the next Append or WriteToFile.
  TGIFSubImage& Append(const Picture& picture);

  // Compacts the rest, builds the shared colour table and writes the file,
  // with `optimize` through TAnimationOptimizer. False, and nothing written,
  // when no frame is left.
  bool WriteToFile(const std::filesystem::path& path, bool optimize = false);

 private:
  struct Settled {
    TGIFSubImage* frame;
    compaction::THistogram* histogram;
    PixelSpill::Block pixels;
    bool loses_transparency;
  };

  void Settle();
  void SaveToStream(std::ostream& stream, bool optimize);

  TGIFImage& image_;
  PixelSpill spill_;
  compaction::TColorMapOptimizer optimizer_;
  std::unique_ptr<TGIFSubImage> previous_;  // the last frame as it was before hiding
  std::vector<Settled> settled_;
  bool unsettled_ = false;
};

}  // namespace tarnwick::gif
