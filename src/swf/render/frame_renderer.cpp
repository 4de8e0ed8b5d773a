#include "swf/render/frame_renderer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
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

// The colour of a premultiplied pixel, unpremultiplied (rounded to
// nearest); the alpha stays.
std::uint32_t unpremultiplied(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 255) return p;
  std::uint32_t out = a << 24;
  if (a == 0) return out;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t v = (p >> shift) & 0xFF;
    out |= std::min<std::uint32_t>(255, (v * 255 + a / 2) / a) << shift;
  }
  return out;
}

template <int kBytes>
void storePixel(std::uint8_t* dst, std::uint32_t premultiplied) {
  const std::uint32_t p = unpremultiplied(premultiplied);
  dst[0] = static_cast<std::uint8_t>(p);
  dst[1] = static_cast<std::uint8_t>(p >> 8);
  dst[2] = static_cast<std::uint8_t>(p >> 16);
  if constexpr (kBytes == 4) dst[3] = static_cast<std::uint8_t>(p >> 24);
}

// One row of premultiplied ARGB32 pixels into B, G, R (and A) bytes. An
// opaque row is copied in whole words: a pixel's bytes in memory are already
// B, G, R, A on little-endian machines.
template <int kBytes>
void copyRow(const std::uint32_t* src, std::uint8_t* dst, int w) {
  int x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t all = 0xFFFFFFFF;
    for (int i = 0; i < w; ++i) all &= src[i];
    if (all >> 24 == 255 && kBytes == 4) {
      std::memcpy(dst, src, static_cast<std::size_t>(w) * 4);
      return;
    }
    if (all >> 24 == 255) {
      // Four pixels into twelve bytes.
      for (; x + 4 <= w; x += 4, dst += 12) {
        const std::uint64_t p0 = src[x] & 0xFFFFFF, p1 = src[x + 1] & 0xFFFFFF, p2 = src[x + 2] & 0xFFFFFF;
        const std::uint64_t low = p0 | p1 << 24 | p2 << 48;
        const auto high = static_cast<std::uint32_t>(p2 >> 16 | (src[x + 3] & 0xFFFFFF) << 8);
        std::memcpy(dst, &low, 8);
        std::memcpy(dst + 8, &high, 4);
      }
    }
  }
  for (; x < w; ++x, dst += kBytes) storePixel<kBytes>(dst, src[x]);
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
  const Timeline* root = player.root();
  const bool drawn = player.movie() && root;
  const StageView view = drawn ? player.view(width, height) : StageView{};
  // Black where the stage leaves the picture uncovered.
  if (view.x > 0 || view.y > 0 || view.x + view.width < width || view.y + view.height < height) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  if (!drawn) return;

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
    if (bits == 32) {
      copyRow<4>(src, target.row(y).data(), w);
    } else {
      copyRow<3>(src, target.row(y).data(), w);
    }
  }
}

}  // namespace tarnwick::swf::render
