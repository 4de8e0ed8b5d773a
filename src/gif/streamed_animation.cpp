#include "gif/streamed_animation.h"

#include <optional>
#include <ostream>
#include <stdexcept>

#include "gif/animation_optimizer.h"

namespace tarnwick::gif {

using namespace compaction;

TStreamedAnimation::TStreamedAnimation(TGIFImage& image, const std::filesystem::path& spill_folder)
    : image_(image), spill_(spill_folder), optimizer_(image) {
  if (image_.Count() > 0) throw std::logic_error("a streamed animation starts without frames");
}

TGIFSubImage& TStreamedAnimation::Append(const Picture& picture) {
  if (unsettled_) Settle();
  TGIFSubImage& frame = image_.Images()[image_.AppendFrame(picture)];
  frame.DropCachedPicture();
  unsettled_ = true;
  return frame;
}

// The newest frame goes through the steps of CompactFrames and the counting
// of BuildSharedColorTable, which for these frames depend on nothing but the
// frame itself and the frame before it as it was before its own hiding.
void TStreamedAnimation::Settle() {
  unsettled_ = false;
  TGIFImageList& images = image_.Images();
  TGIFSubImage& f = images[images.Count() - 1];
  const TGIFGraphicControlExtension* control = f.GraphicControlExtension();
  if (!image_.GlobalColorMap().Empty() || f.Transparent() ||
      (control != nullptr && control->Disposal() >= 2) || (f.ColorMap.Empty() && !f.Empty())) {
    throw std::logic_error("frame not suited to a streamed animation");
  }

  if (!f.ColorMap.Empty()) OrderByUse(f.ColorMap, {&f});
  auto sorted = std::make_unique<TGIFSubImage>(image_);
  sorted->ColorMap = f.ColorMap;
  sorted->SetBounds(f.Left(), f.Top(), f.Width(), f.Height(),
                    std::vector<std::uint8_t>(f.Data().begin(), f.Data().end()));
  if (previous_) HidePixels(image_, f, *previous_);
  previous_ = std::move(sorted);

  if (!f.Empty() && f.Transparent()) {
    const unsigned delay = f.GraphicControlExtension()->DelayTime;
    CropFrame(f);
    if (f.Empty()) {
      // Earlier frames emptied in the same way are gone already; the delay
      // sums up the same either way.
      if (images.Count() > 1) {
        if (TGIFGraphicControlExtension* before = images[images.Count() - 2].GraphicControlExtension())
          HandOnDelay(*before, delay);
      }
      images.Delete(images.Count() - 1);
      return;
    }
  }
  if (f.Empty()) return;

  THistogram& histogram = optimizer_.AddHistogram(f.ColorMap);
  const bool loses = optimizer_.Count(histogram, f);
  TColorMapOptimizer::Trim(histogram);
  const PixelSpill::Block block = spill_.Write(f.Data());
  f.ParkPixels();
  settled_.push_back({&f, &histogram, block, loses});
}

bool TStreamedAnimation::WriteToFile(const std::filesystem::path& path, bool optimize) {
  if (unsettled_) Settle();
  previous_.reset();
  if (image_.Count() == 0) return false;
  DropRedundantBlocks(image_);
  if (image_.Count() == 0) return false;

  for (const Settled& s : settled_) {
    if (s.loses_transparency) {
      s.frame->GraphicControlExtension()->SetTransparentColorIndex(0);
      s.frame->GraphicControlExtension()->SetTransparent(false);
    }
  }
  optimizer_.BuildTable();
  for (int i = 0; i < image_.Count(); ++i) image_.Images()[i].ColorMap.Clear();
  image_.GlobalColorMap().Assign(optimizer_.Table());
  image_.GlobalColorMap().SetSorted(true);

  WriteThroughTemporary(path,
                        [this, optimize](std::ostream& stream) { SaveToStream(stream, optimize); });
  return true;
}

// The frames' pixels come back one at a time, take their shared-table
// indices and leave again once written.
void TStreamedAnimation::SaveToStream(std::ostream& stream, bool optimize) {
  image_.Header().SaveToStream(stream);
  std::optional<TAnimationOptimizer> optimizer;
  if (optimize) optimizer.emplace(image_);
  const auto save = [&](const TGIFSubImage& f) {
    if (optimizer) {
      optimizer->SaveFrame(f, stream);
    } else {
      f.SaveToStream(stream);
    }
  };
  std::size_t next = 0;
  for (int i = 0; i < image_.Count(); ++i) {
    TGIFSubImage& f = image_.Images()[i];
    if (f.Empty()) {
      save(f);
      continue;
    }
    const Settled& s = settled_.at(next++);
    if (s.frame != &f) throw std::logic_error("streamed animation lost track of a frame");
    f.UnparkPixels(spill_.Read(s.pixels));
    std::array<std::uint8_t, 256> map = TColorMapOptimizer::IndexMap(*s.histogram);
    const int old = optimizer_.UsesTransparency() && f.Transparent()
                        ? f.GraphicControlExtension()->TransparentColorIndex()
                        : -1;
    // The transparent index was not counted, so it has no record of its own.
    if (old >= 0) map[static_cast<std::size_t>(old)] = static_cast<std::uint8_t>(optimizer_.TransparentIndex());
    for (std::uint8_t& p : f.Data()) p = map[p];
    if (old >= 0) f.GraphicControlExtension()->SetTransparentColorIndex(optimizer_.TransparentIndex());
    save(f);
    f.ParkPixels();
  }
  TGIFTrailer(image_).SaveToStream(stream);
}

}  // namespace tarnwick::gif
