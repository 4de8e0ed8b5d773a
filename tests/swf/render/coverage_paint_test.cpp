/*
 * Checks paintThroughAlpha() and paintBoxes() against plain Cairo calls. Each comparison starts
 * from two equal backgrounds, gives both contexts the same source and, where used, the same clip,
 * paints one with the function under test and the other with Cairo, and then compares the raw
 * bytes of the surfaces. There is no tolerance, so a rounding difference of one in a single
 * channel fails.
 */
#include "swf/render/coverage_paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "swf/render/cairo_handles.h"

namespace tarnwick::swf::render {
namespace {

constexpr int kSize = 20;

// A surface of mixed premultiplied pixels (clear, translucent, opaque).
SurfacePtr background() {
  SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize));
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  // The fixed seed makes every call return the same pixels, which the comparison of two separately
  // made surfaces depends on.
  std::uint32_t seed = 12345;
  for (int y = 0; y < kSize; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < kSize; ++x) {
      seed = seed * 1103515245 + 12345;
      const std::uint32_t a = (x + y) % 3 == 0 ? 255 : (seed >> 8) & 0xFF;
      // Premultiplied channels may not exceed alpha, hence the remainder by a + 1: with alpha 100
      // a byte of 230 becomes 230 % 101 = 28.
      const auto channel = [&](int shift) { return a ? ((seed >> shift) & 0xFF) % (a + 1) : 0; };
      row[x] = a << 24 | channel(3) << 16 | channel(11) << 8 | channel(19);
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

std::vector<unsigned char> pixels(cairo_surface_t* s) {
  // Cairo may hold back drawing, so it must be flushed before the bytes are read. The length
  // assumes a surface kSize rows high.
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  return {data, data + static_cast<std::ptrdiff_t>(cairo_image_surface_get_stride(s)) * kSize};
}

// The alphas (w x h) as the mask Cairo would be given.
SurfacePtr alphaMask(const std::vector<std::uint8_t>& alpha, int w, int h) {
  SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
  cairo_surface_flush(mask.get());
  unsigned char* data = cairo_image_surface_get_data(mask.get());
  const int stride = cairo_image_surface_get_stride(mask.get());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Cairo pads A8 rows to multiples of four bytes: a mask 17 wide has a stride of 20, while
      // the alphas are packed at 17 a row.
      data[y * stride + x] = alpha[y * w + x];
    }
  }
  cairo_surface_mark_dirty(mask.get());
  return mask;
}

struct Colour {
  double r, g, b, a;
};
const Colour kColours[] = {{1, 0, 0, 1},         {0.2, 0.6, 0.9, 1},   {0.5, 0.25, 1, 0.5},
                           {0.123, 0.877, 0.4, 0.2}, {1, 1, 1, 1 / 255.0}, {0.3, 0.3, 0.3, 0}};

// Clips of whole pixels (written directly) and of parts of pixels (left to
// Cairo), each applied to both contexts.
enum class Clip { None, WholePixels, Partial };

void applyClip(cairo_t* cr, Clip clip) {
  if (clip == Clip::None) return;
  if (clip == Clip::WholePixels) {
    cairo_rectangle(cr, 2, 3, 11, 9);
  } else {
    cairo_rectangle(cr, 2.5, 3.25, 11, 9);
  }
  // Also empties the current path, so the clip rectangle does not become part of a later fill.
  cairo_clip(cr);
}

// Painting a solid colour through alphas or whole boxes gives, bit
// for bit, what Cairo's own mask and fill give for every colour, count,
// background and clip.
TEST(CoveragePaint, SolidColoursMatchCairoBitForBit) {
  const CoveredBox box{1, 2, 18, 19};
  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(17) * 17);
  // As 37 is odd, 256 consecutive indices give every alpha once. The 289 entries thus cover all
  // values, and 0, replaced by 255 at the first index, returns at index 256.
  for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<std::uint8_t>(i == 0 ? 255 : (i * 37) % 256);
  Coverage coverage;
  // Corners are x0, y0, x1, y1 with the far ones excluded: the second box is a single row, and the
  // third ends exactly at the surface's edge. None overlap, so the single Cairo fill below covers
  // the same pixels as the boxes one by one.
  coverage.boxes = {{0, 0, 5, 4}, {6, 1, 19, 2}, {3, 5, 20, 20}};
  for (const Colour& c : kColours) {
    for (const Clip clip : {Clip::None, Clip::WholePixels, Clip::Partial}) {
      SurfacePtr ours = background(), theirs = background();
      const ContextPtr cr(cairo_create(ours.get())), ref(cairo_create(theirs.get()));
      for (cairo_t* context : {cr.get(), ref.get()}) {
        applyClip(context, clip);
        cairo_set_source_rgba(context, c.r, c.g, c.b, c.a);
      }
      paintThroughAlpha(cr.get(), box, alpha);
      const SurfacePtr mask = alphaMask(alpha, 17, 17);
      cairo_mask_surface(ref.get(), mask.get(), box.x0, box.y0);
      EXPECT_EQ(pixels(ours.get()), pixels(theirs.get())) << "alphas, alpha " << c.a << ", clip " << int(clip);

      // Paints on top of the alphas' result, so the boxes meet a second, different background.
      paintBoxes(cr.get(), coverage);
      for (const CoveredBox& b : coverage.boxes) cairo_rectangle(ref.get(), b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
      cairo_fill(ref.get());
      EXPECT_EQ(pixels(ours.get()), pixels(theirs.get())) << "boxes, alpha " << c.a << ", clip " << int(clip);
    }
  }
}

// Other sources go through Cairo: a gradient through alphas matches the
// mask Cairo makes of them.
TEST(CoveragePaint, GradientsGoThroughCairo) {
  const CoveredBox box{0, 0, kSize, kSize};
  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(kSize) * kSize);
  for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<std::uint8_t>((i * 37) % 256);
  SurfacePtr ours = background(), theirs = background();
  const ContextPtr cr(cairo_create(ours.get())), ref(cairo_create(theirs.get()));
  const PatternPtr gradient(cairo_pattern_create_linear(0, 0, kSize, 0));
  cairo_pattern_add_color_stop_rgba(gradient.get(), 0, 1, 0, 0, 1);
  // Colour and alpha both change from left to right, so no single solid colour could stand in for
  // this source.
  cairo_pattern_add_color_stop_rgba(gradient.get(), 1, 0, 0, 1, 0.5);
  cairo_set_source(cr.get(), gradient.get());
  cairo_set_source(ref.get(), gradient.get());
  paintThroughAlpha(cr.get(), box, alpha);
  const SurfacePtr mask = alphaMask(alpha, kSize, kSize);
  cairo_mask_surface(ref.get(), mask.get(), 0, 0);
  EXPECT_EQ(pixels(ours.get()), pixels(theirs.get()));
}

}  // namespace
}  // namespace tarnwick::swf::render
