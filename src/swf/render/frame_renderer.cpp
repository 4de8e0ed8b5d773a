#include "swf/render/frame_renderer.h"

#include <cstdint>
#include <stdexcept>

#include "swf/render/fill_paint.h"
#include "swf/render/focus_rect.h"
#include "swf/render/scene_drawer.h"

namespace tarnwick::swf::render {
namespace {

cairo_antialias_t antialiasOf(Quality quality) {
  switch (quality) {
    case Quality::Low: return CAIRO_ANTIALIAS_NONE;
    case Quality::Medium: return CAIRO_ANTIALIAS_FAST;
    case Quality::High: break;
  }
  return CAIRO_ANTIALIAS_GOOD;
}

}  // namespace

void FrameRenderer::prepareSurface(int width, int height) {
  if (surface_ && cairo_image_surface_get_width(surface_.get()) == width &&
      cairo_image_surface_get_height(surface_.get()) == height) {
    return;
  }
  cr_.reset();
  surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
    surface_.reset();
    throw std::length_error("render: cannot create a surface of that size");
  }
  cr_.reset(cairo_create(surface_.get()));
}

void FrameRenderer::drawStage(const Player& player, int width, int height, const RenderOptions& options) {
  cairo_t* cr = cr_.get();
  cairo_identity_matrix(cr);
  cairo_reset_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  const Timeline* root = player.root();
  if (!player.movie() || !root) return;

  const StageView view = player.view(width, height);
  const Rgba stage = player.stageColor();
  cairo_rectangle(cr, view.x, view.y, view.width, view.height);
  cairo_clip(cr);
  cairo_set_source_rgba(cr, stage.r / 255.0, stage.g / 255.0, stage.b / 255.0, 1.0);
  cairo_paint(cr);

  const cairo_antialias_t antialias = antialiasOf(options.quality);
  cairo_set_antialias(cr, antialias);
  layers_.prepare(width, height, antialias);
  cache_.use(player.movie());
  PaintContext context;
  context.cache = &cache_;
  context.quality = options.quality;
  context.stage_scale = view.scale;
  const Matrix to_view{view.scale, 0, 0, view.scale, view.offset_x, view.offset_y};
  player.forEachLevel([&](const Player::Level& level) {
    if (!level.placed->visible) return;
    const Matrix stage_matrix = to_view * level.placed->matrix;
    SceneDrawer drawer(context, layers_);
    drawer.drawTimeline(cr, *level.root, stage_matrix, level.placed->color_transform);
    if (level.root == root) drawFocusRect(cr, player, stage_matrix);
  });
  cairo_reset_clip(cr);
}

void FrameRenderer::render(const Player& player, Picture& target, int width, int height,
                           const RenderOptions& options) {
  if (!isRenderableSize(width, height)) {
    throw std::invalid_argument("render: the size must be positive and within the picture limit");
  }
  prepareSurface(width, height);
  drawStage(player, width, height, options);
  copyToPicture(surface_.get(), options.format, target);
}

void copyToPicture(cairo_surface_t* surface, PixelFormat format, Picture& target) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int bits = format == PixelFormat::Bgra32 ? 32 : 24;
  if (target.width() != w || target.height() != h || target.bitsPerPixel() != bits) {
    target = Picture(w, h, bits);
  }
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::uint8_t* dst = target.row(y).data();
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = src[x];
      const std::uint32_t a = p >> 24;
      std::uint32_t c[3] = {p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF};
      if (a != 255) {
        for (auto& v : c) v = a ? std::min<std::uint32_t>(255, (v * 255 + a / 2) / a) : 0;
      }
      if (bits == 32) {
        dst[4 * x] = static_cast<std::uint8_t>(c[0]);
        dst[4 * x + 1] = static_cast<std::uint8_t>(c[1]);
        dst[4 * x + 2] = static_cast<std::uint8_t>(c[2]);
        dst[4 * x + 3] = static_cast<std::uint8_t>(a);
      } else {
        dst[3 * x] = static_cast<std::uint8_t>(c[0]);
        dst[3 * x + 1] = static_cast<std::uint8_t>(c[1]);
        dst[3 * x + 2] = static_cast<std::uint8_t>(c[2]);
      }
    }
  }
}

}  // namespace tarnwick::swf::render
