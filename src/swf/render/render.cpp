/*
 * Passes drawing on to a FrameRenderer kept behind a pointer, and checks the frame sizes and
 * quality words a caller may ask for.
 */
#include "swf/render/render.h"

#include "swf/render/frame_renderer.h"

namespace tarnwick::swf::render {

Renderer::Renderer() : impl_(std::make_unique<FrameRenderer>()) {}
// Defined here because deleting the FrameRenderer needs its full type.
Renderer::~Renderer() = default;

void Renderer::render(const Player& player, Picture& target, int width, int height,
                      const RenderOptions& options) {
  impl_->render(player, target, width, height, options);
}

void render(const Player& player, Picture& target, int width, int height, const RenderOptions& options) {
  Renderer renderer;
  renderer.render(player, target, width, height, options);
}

bool isRenderableSize(std::int64_t width, std::int64_t height) {
  // The sides are tested first, so the product stays within 64 bits.
  return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
         width * height <= Picture::kMaxPixels;
}

// An unknown word leaves `quality` unchanged.
bool parseQuality(const std::string& text, Quality& quality) {
  if (text == "low") {
    quality = Quality::Low;
  } else if (text == "medium") {
    quality = Quality::Medium;
  } else if (text == "high") {
    quality = Quality::High;
  } else {
    return false;
  }
  return true;
}

}  // namespace tarnwick::swf::render
