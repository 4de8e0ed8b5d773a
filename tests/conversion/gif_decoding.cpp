/*
 * Decodes a GIF into the full screens a viewer would show, with their delays and the looping flag,
 * then reads from each screen which movie frame it came from. DecodeGif draws the frames in order
 * on one canvas and applies each frame's disposal before the next. Damaged input throws instead of
 * being patched over, so a test cannot pass on a broken file. FramesInGif builds on it and on the
 * test host's colour code for frame numbers.
 */
#include "gif_decoding.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "test_host.h"

namespace tarnwick::conversion {
namespace {

// Lets unique_ptr close the file on every way out, including the throws while frames are being
// drawn.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// Looks for the looping extension, which is two blocks in a row: the name, then its data. The data
// is a 1 followed by the loop count, low byte first, and a count of 0 means forever. Bytes 1, 5, 0
// would mean five loops and give false. Stopping one short of the end ensures there is a data
// block to read.
bool IsLoopForever(const SavedImage& image) {
  for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& id = image.ExtensionBlocks[i];
    const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
    if (id.Function == APPLICATION_EXT_FUNC_CODE && id.ByteCount == 11 &&
        std::memcmp(id.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount >= 3 &&
        data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

DecodedGif DecodeGif(const std::string& path) {
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(path.c_str(), &error));
  if (!gif) throw std::runtime_error(path + ": " + GifErrorString(error));
  if (DGifSlurp(gif.get()) != GIF_OK) {
    throw std::runtime_error(path + ": " + GifErrorString(gif->Error));
  }
  DecodedGif decoded;
  decoded.width = gif->SWidth;
  decoded.height = gif->SHeight;
  Picture screen(decoded.width, decoded.height, 24);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // The looping extension stands before the first image, and giflib attaches extensions to the
    // image that follows them.
    if (i == 0) decoded.loops_forever = IsLoopForever(image);
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif.get(), i, &control);
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    if (map == nullptr) throw std::runtime_error(path + ": frame without a colour table");
    // Kept in case this frame asks to be undone after it has been shown.
    const Picture before = screen;
    const GifImageDesc& desc = image.ImageDesc;
    // Checked once for the whole frame, so the pixel loop can write without checking each
    // position.
    if (desc.Left < 0 || desc.Top < 0 || desc.Left + desc.Width > decoded.width ||
        desc.Top + desc.Height > decoded.height) {
      throw std::runtime_error(path + ": frame outside the logical screen");
    }
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        const int index = image.RasterBits[y * desc.Width + x];
        // Must come before the range check, since a transparent index may lie outside the colour
        // table.
        if (index == control.TransparentColor) continue;
        if (index >= map->ColorCount) throw std::runtime_error(path + ": index beyond the table");
        const GifColorType c = map->Colors[index];
        auto row = screen.row(desc.Top + y);
        const auto at = static_cast<std::size_t>(3 * (desc.Left + x));
        // Rows of a 24-bit picture hold blue, green, red.
        row[at] = c.Blue;
        row[at + 1] = c.Green;
        row[at + 2] = c.Red;
      }
    }
    // Stored before disposal, which changes only what the next frame is drawn on, not what this
    // one shows.
    decoded.frames.push_back(screen);
    decoded.delays.push_back(control.DelayTime);
    if (control.DisposalMode == DISPOSE_PREVIOUS) screen = before;
    if (control.DisposalMode == DISPOSE_BACKGROUND) screen = Picture(decoded.width, decoded.height, 24);
  }
  return decoded;
}

// Reads the frame number from the centre pixel's colour. -2 means the top left corner is not
// white, and -1 means the centre colour stands for no frame. Both differ from any real frame
// number, so a comparison with expected frames fails visibly.
std::int64_t ShownFrame(const Picture& picture) {
  if (picture.colorAt(0, 0) != Rgb{255, 255, 255}) return -2;
  return FrameOfColor(picture.colorAt(picture.width() / 2, picture.height() / 2)).value_or(-1);
}

std::vector<std::int64_t> FramesInGif(const std::string& path) {
  std::vector<std::int64_t> frames;
  for (const Picture& picture : DecodeGif(path).frames) frames.push_back(ShownFrame(picture));
  return frames;
}

}  // namespace tarnwick::conversion
