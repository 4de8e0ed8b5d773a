#include "conversion/animation_output.h"

#include <chrono>
#include <exception>
#include <future>
#include <memory>

#include "conversion/gif_delay.h"
#include "conversion/picture_strip.h"
#include "gif/animation_optimizer.h"
#include "gif/gif_image.h"
#include "gif/streamed_animation.h"

namespace tarnwick::conversion {
namespace {

constexpr std::chrono::milliseconds kBestFramePause{10};

// Gives a new frame its delay, and the looping block before it on the first frame.
void AddFrameBlocks(gif::TGIFSubImage& frame, int index, const GifOptions& options) {
  if (index == 0 && options.cycle) {
    auto loop = std::make_unique<gif::TGIFAppExtNSLoop>(frame);
    loop->LoopCount = 0;
    frame.Extensions().Add(std::move(loop));
  }
  auto control = std::make_unique<gif::TGIFGraphicControlExtension>(frame);
  control->DelayTime = ParseGifDelay(options.delay_text).hundredths;
  frame.Extensions().Add(std::move(control));
}

// Appends a picture as the next frame with its blocks.
void AppendFrame(gif::TGIFImage& image, const Picture& picture, const GifOptions& options) {
  const int index = image.AppendFrame(picture);
  // The indices are all the file needs: no copy of the picture is kept.
  image.Images()[index].DropCachedPicture();
  AddFrameBlocks(image.Images()[index], index, options);
}

std::optional<std::string> WriteIfAny(gif::TGIFImage& image, const std::string& file_name,
                                      bool optimize) {
  if (image.Count() == 0) return std::nullopt;
  if (optimize) {
    gif::WriteOptimized(image, file_name);
  } else {
    image.WriteToFile(file_name);
  }
  return file_name;
}

// Each frame is compacted as the next one arrives and then waits on disk, so
// that memory does not grow with the picture count; the file is the one that
// compacting all frames at the end gives. A picture is reduced and compacted
// on a second thread while the run makes the next one; the frames still come
// in run order, one at a time.
class AnimationOutput : public PictureOutput {
 public:
  AnimationOutput(const ConversionOptions& options, std::string file_name)
      : options_(options.gif), file_name_(std::move(file_name)), image_(MakeImage(options_)),
        stream_(*image_) {}

  ~AnimationOutput() override {
    if (pending_.valid()) pending_.wait();
  }

  // A picture that fails is missing from the animation, as in a run without
  // the second thread; its error is reported by the call that follows it.
  bool Add(Picture& picture, const std::string&) override {
    std::exception_ptr earlier = Wait();
    const int index = appended_++;
    pending_ = std::async(std::launch::async, [this, index, taken = std::move(picture)] {
      AddFrameBlocks(stream_.Append(taken), index, options_);
    });
    if (earlier) std::rethrow_exception(earlier);
    return true;
  }

  std::optional<std::string> Finish(ConversionHost&) override {
    const std::exception_ptr last = Wait();
    const bool written = stream_.WriteToFile(file_name_, options_.optimize);
    if (last) std::rethrow_exception(last);
    if (!written) return std::nullopt;
    return file_name_;
  }

 private:
  // Web palette, nearest colour unless "Good".
  static std::unique_ptr<gif::TGIFImage> MakeImage(const GifOptions& options) {
    auto image = std::make_unique<gif::TGIFImage>();
    if (options.quality == GifQuality::Good) {
      image->DitherKind = gif::DitherKind::DiffuseFloydSteinberg;
    }
    return image;
  }

  // Waits for the picture in work; its error, if any.
  std::exception_ptr Wait() {
    if (!pending_.valid()) return nullptr;
    try {
      pending_.get();
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  }

  GifOptions options_;
  std::string file_name_;
  std::unique_ptr<gif::TGIFImage> image_;
  gif::TStreamedAnimation stream_;
  int appended_ = 0;
  std::future<void> pending_;  // the picture being reduced and compacted
};

class StripAnimationOutput : public PictureOutput {
 public:
  StripAnimationOutput(const ConversionOptions& options, std::string file_name)
      : options_(options.gif),
        file_name_(std::move(file_name)),
        strip_(options.output_width, options.output_height, kBestStripRowLimit) {}

  bool Add(Picture& picture, const std::string&) override { return strip_.Add(picture); }

  std::optional<std::string> Finish(ConversionHost& host) override {
    const int count = strip_.count();
    const int height = strip_.frame_height();
    if (count == 0) return std::nullopt;
    const Picture reduced = gif::ReducePicture(strip_.Take(), gif::PaletteMode::PaletteOctree,
                                               gif::DitherKind::NearestColor, 8);
    gif::TGIFImage image;
    image.PaletteMode = gif::PaletteMode::PaletteOctree;
    image.PaletteBits = 8;
    for (int k = 0; k < count; ++k) {
      const Picture frame = CutRows(reduced, height * k, height);
      host.Pause(kBestFramePause);
      host.ProcessEvents();
      AppendFrame(image, frame, options_);
    }
    image.CompactFrames(gif::CompactSteps::All(), gif::PaletteMode::PaletteNone);
    return WriteIfAny(image, file_name_, options_.optimize);
  }

 private:
  GifOptions options_;
  std::string file_name_;
  PictureStrip strip_;
};

}  // namespace

std::unique_ptr<PictureOutput> MakeAnimationOutput(const ConversionOptions& options,
                                                   const std::string& file_name) {
  if (options.gif.quality == GifQuality::Best) {
    return std::make_unique<StripAnimationOutput>(options, file_name);
  }
  return std::make_unique<AnimationOutput>(options, file_name);
}

}  // namespace tarnwick::conversion
