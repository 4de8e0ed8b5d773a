/*
 * Opens a GIF with giflib, decodes all of it at once and paints its frames one after another on a
 * single canvas, copying the canvas after each frame. Pixels a frame leaves out therefore keep
 * what earlier frames drew there.
 */
#include "gif_reader.h"

#include <gif_lib.h>

#include <stdexcept>

namespace tarnwick::cli {

GifScreens ReadGif(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) throw std::runtime_error(path + ": " + GifErrorString(error));
  if (DGifSlurp(gif) != GIF_OK) {
    // The text is taken before the close, because closing frees the structure that holds the error
    // code.
    const std::string cause = GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    throw std::runtime_error(path + ": " + cause);
  }
  GifScreens result{gif->SWidth, gif->SHeight, {}};
  std::vector<Rgb> screen(static_cast<std::size_t>(gif->SWidth) * gif->SHeight);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    const ColorMapObject* colors = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        // Skipping leaves the earlier colour in place: a transparent index, a frame without any
        // colour table, or an index past the table's end.
        if (index == control.TransparentColor || colors == nullptr || index >= colors->ColorCount) continue;
        const GifColorType c = colors->Colors[index];
        const int sx = d.Left + x, sy = d.Top + y;
        if (sx < result.width && sy < result.height) screen[static_cast<std::size_t>(sy) * result.width + sx] = {c.Red, c.Green, c.Blue};
      }
    }
    result.screens.push_back(screen);
  }
  DGifCloseFile(gif, &error);
  return result;
}

}  // namespace tarnwick::cli
