/*
 * Converts pictures to 1, 4, 8 or 24 bits per pixel. ConvertToDepth picks the route: indexed
 * pictures that already fit the target are repacked with their colours kept, and others go through
 * the gif code's colour reduction. Black and white takes two steps, a monochrome rendering
 * followed by a brightness threshold. Empty pictures never reach the reduction.
 */
#include "imaging/color_depth.h"

#include <stdexcept>

#include "gif/gif_image.h"

namespace tarnwick::imaging {
namespace {

// An indexed picture at another index depth, colours and table kept.
Picture Repack(const Picture& picture, int bits) {
  Picture out(picture.width(), picture.height(), bits);
  std::vector<Rgb> palette = picture.palette();
  // Only a palette too long for the new depth is cut, for example 200 entries to 16 at 4 bits.
  // Indices are copied unchanged, so each must already be below 2^bits.
  if (palette.size() > (std::size_t{1} << bits)) palette.resize(std::size_t{1} << bits);
  out.setPalette(std::move(palette));
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) out.setIndex(x, y, picture.indexAt(x, y));
  }
  return out;
}

Picture ReduceColours(const Picture& picture, int bits) {
  const Picture reduced =
      gif::ReducePicture(picture, gif::PaletteMode::PaletteOctree, gif::DitherKind::NearestColor, bits);
  // The octree palette has at most 2^bits entries, so every index fits.
  return bits == 8 ? reduced : Repack(reduced, bits);
}

}  // namespace

Picture RenderBlackAndWhite(const Picture& picture, gif::DitherKind dither) {
  if (picture.empty()) return picture;
  gif::TGIFImage image;
  image.PaletteMode = gif::PaletteMode::PaletteMonochrome;
  image.DitherKind = dither;
  image.LoadPicture(picture);
  std::optional<Picture> rendered = image.RenderPicture();
  if (!rendered) throw std::logic_error("black-and-white reduction gave no picture");
  return std::move(*rendered);
}

Picture ToOneBit(const Picture& picture) {
  Picture out(picture.width(), picture.height(), 1);
  out.setPalette({{0, 0, 0}, {255, 255, 255}});
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const Rgb c = picture.colorAt(x, y);
      // The weights add up to 256 and the limit is 127 * 256, so grey 127 gives exactly 32512 and
      // stays black, while grey 128 gives 32768 and turns white.
      if (77 * c.r + 150 * c.g + 29 * c.b > 32512) out.setIndex(x, y, 1);
    }
  }
  return out;
}

Picture ConvertToDepth(const Picture& picture, ColorDepth depth) {
  switch (depth) {
    case ColorDepth::Monochrome:
      if (picture.bitsPerPixel() == 1) return picture;
      return ToOneBit(RenderBlackAndWhite(picture, gif::DitherKind::NearestColor));
    case ColorDepth::Colors16:
      if (picture.bitsPerPixel() <= 4) return Repack(picture, 4);
      // Returned here at the target depth, so the caller gets the requested format even without
      // pixels.
      if (picture.empty()) return Picture(picture.width(), picture.height(), 4);
      return ReduceColours(picture, 4);
    case ColorDepth::Colors256:
      if (picture.isIndexed()) return Repack(picture, 8);
      if (picture.empty()) return Picture(picture.width(), picture.height(), 8);
      return ReduceColours(picture, 8);
    case ColorDepth::TrueColor:
      return picture.bitsPerPixel() == 24 ? picture : picture.toBgr24();
  }
  // Reached only by a value that matches none of the cases.
  throw std::invalid_argument("unknown colour depth");
}

}  // namespace tarnwick::imaging
