// Encodes one 8-bit index frame with giflib's encoder (EGifPutLine), for comparison.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "bench_frames.h"

namespace tarnwick::gif::bench {

// giflib hands over its output piece by piece; UserData is the vector given to EGifOpen. Returning
// the full length reports success, as giflib takes any other count for a failed write.
inline int Collect(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

inline std::size_t EncodeWithGiflib(const std::vector<std::uint8_t>& pixels,
                                    std::vector<std::uint8_t>& out) {
  out.clear();
  int error = 0;
  GifFileType* gif = EGifOpen(&out, Collect, &error);
  if (gif == nullptr) throw std::runtime_error(GifErrorString(error));
  // The entries stay zero: only the indices are encoded, so the colours do not affect the
  // compressed data.
  std::vector<GifColorType> colors(256);
  ColorMapObject* map = GifMakeMapObject(256, colors.data());
  // giflib requires this order: screen descriptor, image descriptor, then exactly kHeight lines.
  EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr);
  for (int y = 0; y < kHeight; ++y) {
    auto* row = const_cast<GifPixelType*>(pixels.data() + static_cast<std::size_t>(y) * kWidth);
    if (EGifPutLine(gif, row, kWidth) != GIF_OK) throw std::runtime_error("EGifPutLine failed");
  }
  // Closing writes the trailer through Collect, so the size can only be read afterwards.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out.size();
}

}  // namespace tarnwick::gif::bench
