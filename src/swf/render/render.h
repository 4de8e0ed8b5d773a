// Drawing a player's current frame into a picture with Cairo.
//
// The whole stage is fitted into the target keeping its proportions and
// centred; the stage is painted with the movie's background colour and the
// strips around it black.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "picture/picture.h"
#include "swf/player.h"

namespace tarnwick::swf::render {

// Stage quality: High and Medium anti-alias; Low covers a pixel when its
// centre is inside a shape. Bitmap fills that ask for smoothing are smoothed
// at every quality, as Flash Player does.
enum class Quality { Low, Medium, High };

// The longest side a frame can be drawn at (Cairo's image surfaces).
inline constexpr int kMaxSide = 32767;

// Whether render() takes width x height: both sides from 1 to kMaxSide and
// no more than Picture::kMaxPixels pixels.
bool isRenderableSize(std::int64_t width, std::int64_t height);

enum class PixelFormat {
  Bgr24,   // blue, green, red
  Bgra32,  // blue, green, red, straight alpha
};

struct RenderOptions {
  Quality quality = Quality::High;
  PixelFormat format = PixelFormat::Bgr24;
};

class FrameRenderer;

// Keeps the paths, patterns and surfaces of the characters it has drawn, so
// that drawing further frames of the same movie reuses them.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the player's current frame at width x height into `target`, which
  // is resized to that size and the format of `options`. A player without a
  // movie gives a black picture. Throws std::invalid_argument for a size
  // that isRenderableSize refuses.
  void render(const Player& player, Picture& target, int width, int height,
              const RenderOptions& options = {});

 private:
  std::unique_ptr<FrameRenderer> impl_;
};

// One frame with a renderer of its own (nothing is kept between calls).
void render(const Player& player, Picture& target, int width, int height,
            const RenderOptions& options = {});

// "low", "medium" or "high"; false for anything else.
bool parseQuality(const std::string& text, Quality& quality);

}  // namespace tarnwick::swf::render
