#include "conversion/animation_output.h"

#include <chrono>
#include <memory>

#include "conversion/gif_delay.h"
#include "conversion/picture_strip.h"
#include "gif/gif_image.h"

namespace tarnwick::conversion {
namespace {

constexpr std::chrono::milliseconds kBestFramePause{10};

// Appends a picture as the next frame with its delay, and the looping block
// before it on the first frame.
void AppendFrame(gif::TGIFImage& image, const Picture& picture, const GifOptions& options) {
  const int index = image.AppendFrame(picture);
  gif::TGIFSubImage& frame = image.Images()[index];
  if (index == 0 && options.cycle) {
    auto loop = std::make_unique<gif::TGIFAppExtNSLoop>(frame);
    loop->LoopCount = 0;
    frame.Extensions().Add(std::move(loop));
  }
  auto control = std::make_unique<gif::TGIFGraphicControlExtension>(frame);
  control->DelayTime = ParseGifDelay(options.delay_text).hundredths;
  frame.Extensions().Add(std::move(control));
}

std::optional<std::string> WriteIfAny(const gif::TGIFImage& image, const std::string& file_name) {
  if (image.Count() == 0) return std::nullopt;
  image.WriteToFile(file_name);
  return file_name;
}

class AnimationOutput : public PictureOutput {
 public:
  AnimationOutput(const ConversionOptions& options, std::string file_name)
      : options_(options.gif), file_name_(std::move(file_name)) {
    if (options_.quality == GifQuality::Good) {
      image_.DitherKind = gif::DitherKind::DiffuseFloydSteinberg;
    }
  }

  bool Add(Picture& picture, const std::string&) override {
    AppendFrame(image_, picture, options_);
    return true;
  }

  std::optional<std::string> Finish(ConversionHost&) override {
    image_.CompactFrames(gif::CompactSteps::All(), gif::PaletteMode::PaletteNone);
    image_.BuildSharedColorTable();
    return WriteIfAny(image_, file_name_);
  }

 private:
  GifOptions options_;
  std::string file_name_;
  gif::TGIFImage image_;  // web palette, nearest colour unless "Good"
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
    return WriteIfAny(image, file_name_);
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
