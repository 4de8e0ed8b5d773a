// Pixels made by scripts (BitmapData): premultiplied 0xAARRGGBB words, row
// by row, the way the player keeps them. Shared by the script object that
// edits them and the display objects that show them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "swf/filters.h"
#include "swf/geometry.h"

namespace tarnwick::swf {

class Movie;
class Timeline;

struct RuntimeBitmap {
  int width = 0;
  int height = 0;
  bool transparent = true;
  std::vector<std::uint32_t> pixels;
  // Counts changes, so that a painter knows when its copy is stale.
  std::uint64_t generation = 0;

  RuntimeBitmap(int w, int h, bool alpha, std::uint32_t argb)
      : width(w), height(h), transparent(alpha),
        pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), premultiply(opaqueIfNeeded(argb))) {}

  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
  // Straight colour of a pixel; stores a straight colour.
  std::uint32_t get(int x, int y) const { return unmultiply(at(x, y)); }
  void set(int x, int y, std::uint32_t argb) { at(x, y) = premultiply(opaqueIfNeeded(argb)); }
  std::uint32_t opaqueIfNeeded(std::uint32_t argb) const { return transparent ? argb : argb | 0xff000000u; }

  static std::uint32_t premultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | scale(argb >> 16 & 255) << 16 | scale(argb >> 8 & 255) << 8 | scale(argb & 255);
  }
  static std::uint32_t unmultiply(std::uint32_t stored) {
    const std::uint32_t a = stored >> 24;
    if (a == 255 || a == 0) return a == 0 ? 0 : stored;
    auto scale = [a](std::uint32_t c) { return c >= a ? 255u : (c * 255 + a / 2) / a; };
    return a << 24 | scale(stored >> 16 & 255) << 16 | scale(stored >> 8 & 255) << 8 | scale(stored & 255);
  }
};

// A rectangle of whole pixels.
struct PixelArea {
  int x = 0, y = 0, w = 0, h = 0;
};

// Drawing into bitmaps (BitmapData.draw, applyFilter) needs the renderer,
// which lies above this library; it fills these in when a program links it.
// Without it the operations leave the pixels as they are.
struct BitmapRendering {
  // Draws `clip` (its content, without its own placement) or `source` into
  // `target`; `matrix` maps the content's pixels to the target's.
  void (*draw)(RuntimeBitmap& target, const Movie& movie, const Timeline* clip, const RuntimeBitmap* source,
               const Matrix& matrix, const ColorTransform& transform, std::optional<PixelArea> clip_area,
               bool smoothing) = nullptr;
  // `area` of `source` through `filter`, written at (dest_x, dest_y).
  void (*apply_filter)(RuntimeBitmap& target, const RuntimeBitmap& source, PixelArea area, int dest_x,
                       int dest_y, const Filter& filter) = nullptr;
};

inline BitmapRendering& bitmapRendering() {
  static BitmapRendering rendering;
  return rendering;
}

}  // namespace tarnwick::swf
