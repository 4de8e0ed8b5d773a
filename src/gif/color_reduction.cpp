/*
 * Turns a picture into an 8-bit indexed one in stages: bring the input to 24 bits, build the
 * colour lookup for the mode, then let MapPicture write one index per pixel. The lookup supplies
 * both the colour table and the indices, so the two agree. The fixed palettes need nothing from
 * the picture, while the octree mode first gathers its colours and then maps it.
 */
#include "gif/color_reduction.h"

#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "gif/color_lookup.h"
#include "gif/dither_engine.h"
#include "gif/gif_exception.h"
#include "gif/octree_quantizer.h"

namespace tarnwick::gif {
namespace {

// An 8-bit picture whose colour table is the palette followed by black.
Picture MakeIndexedPicture(int width, int height, const std::vector<Rgb>& palette) {
  try {
    Picture out(width, height, 8);
    std::vector<Rgb> table = palette;
    // A palette of 216 colours gets 40 black entries here, so each index from 0 to 255 has a
    // colour.
    table.resize(256, Rgb{0, 0, 0});
    out.setPalette(std::move(table));
    return out;
  } catch (const std::bad_alloc&) {
    throw GIFException(messages::kOutOfMemoryDib);
  }
}

template <class Lookup>
Picture Map(const Picture& source, DitherKind dither, Lookup& lookup) {
  Picture out = MakeIndexedPicture(source.width(), source.height(), lookup.Palette());
  MapPicture(source, out, dither, lookup);
  return out;
}

}  // namespace

Picture ReducePicture(const Picture& picture, PaletteMode mode, DitherKind dither,
                      int paletteBits) {
  std::optional<Picture> converted;
  if (picture.bitsPerPixel() != 24) converted = picture.toBgr24();
  // The reference spares a 24-bit input a copy; converted has to live as long as source is used.
  const Picture& source = converted ? *converted : picture;

  switch (mode) {
    case PaletteMode::PaletteNone: return source;
    case PaletteMode::PaletteWeb216: {
      TNetscapeColorLookup lookup;
      return Map(source, dither, lookup);
    }
    case PaletteMode::PaletteMonochrome: {
      TMonochromeLookup lookup;
      return Map(source, dither, lookup);
    }
    case PaletteMode::PaletteOctree: {
      if (paletteBits < 1 || paletteBits > 8) {
        throw std::invalid_argument("palette bit count must be 1 to 8, not " +
                                    std::to_string(paletteBits));
      }
      // One bit allows 2 colours and 8 bits allow 256, the most a one-byte index can address.
      TColorQuantizer quantizer(1 << paletteBits);
      quantizer.AddPicture(source);
      std::vector<Rgb> palette = quantizer.Palette();
      // With no colour gathered there is nothing to look up, so the result gets an all-black
      // table.
      if (palette.empty()) return MakeIndexedPicture(source.width(), source.height(), {});
      TFastColorLookup lookup(std::move(palette));
      return Map(source, dither, lookup);
    }
  }
  throw GIFException(messages::kInvalidReduction);
}

}  // namespace tarnwick::gif
