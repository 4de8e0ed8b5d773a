/*
 * Decodes a GIF with giflib into plain frame data for the tests. A file is read whole into memory,
 * giflib pulls the bytes through a read callback that advances a stored position, and once
 * everything is slurped the screen size, colour tables, pixels and control data are copied out.
 * Transparency and disposal are only reported, not applied. A file that can't be opened or decoded
 * ends in std::runtime_error.
 */
#include "gif_decoder.h"

#include <gif_lib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace tarnwick::gif::testing {
namespace {

struct Source {
  const std::vector<std::uint8_t>* bytes;
  std::size_t pos = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<Source*>(gif->UserData);
  // pos never passes the end, so the subtraction can't wrap; at the end the count is 0, which
  // giflib takes as a failed read.
  const std::size_t n =
      std::min<std::size_t>(static_cast<std::size_t>(length), source->bytes->size() - source->pos);
  std::memcpy(out, source->bytes->data() + source->pos, n);
  source->pos += n;
  return static_cast<int>(n);
}

std::vector<Rgb> Colors(const ColorMapObject* map) {
  std::vector<Rgb> colors;
  // An image without its own table has a null map and gets an empty list, the sign to use the
  // global colours.
  if (map == nullptr) return colors;
  for (int i = 0; i < map->ColorCount; ++i) {
    colors.push_back(Rgb{map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
  }
  return colors;
}

int LoopCount(const SavedImage& image) {
  for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& b = image.ExtensionBlocks[i];
    const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
    if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
        std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount >= 3 && data.Bytes[0] == 1) {
      // The count is stored low byte first: 44 and 1 mean 44 + 256 = 300. 0 means endless, and -1
      // below means no looping block.
      return data.Bytes[1] | (data.Bytes[2] << 8);
    }
  }
  return -1;
}

}  // namespace

DecodedGif DecodeGif(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 6) throw std::runtime_error("too short for a GIF");
  Source source{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadFromMemory, &error);
  if (gif == nullptr) throw std::runtime_error(GifErrorString(error));
  // Closes the decoder on every way out, including the throw below.
  std::unique_ptr<GifFileType, void (*)(GifFileType*)> guard(gif, [](GifFileType* g) {
    int ignored = 0;
    DGifCloseFile(g, &ignored);
  });
  if (DGifSlurp(gif) != GIF_OK) throw std::runtime_error(GifErrorString(gif->Error));

  DecodedGif out;
  out.version.assign(bytes.begin() + 3, bytes.begin() + 6);
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  out.globalColors = Colors(gif->SColorMap);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    DecodedFrame frame;
    frame.left = image.ImageDesc.Left;
    frame.top = image.ImageDesc.Top;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    frame.localColors = Colors(image.ImageDesc.ColorMap);
    frame.pixels.assign(image.RasterBits,
                        image.RasterBits + static_cast<std::size_t>(frame.width) *
                                               static_cast<std::size_t>(frame.height));
    GraphicsControlBlock gcb;
    // Fails when the frame has no control block, and the frame then keeps its default values.
    if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) {
      for (int e = 0; e < image.ExtensionBlockCount; ++e) {
        if (image.ExtensionBlocks[e].Function == GRAPHICS_EXT_FUNC_CODE) frame.hasControl = true;
      }
      frame.delay = gcb.DelayTime;
      frame.disposal = gcb.DisposalMode;
      frame.transparentIndex = gcb.TransparentColor;
    }
    if (i == 0) out.loopCount = LoopCount(image);
    out.frames.push_back(std::move(frame));
  }
  return out;
}

DecodedGif DecodeGifFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  return DecodeGif(bytes);
}

}  // namespace tarnwick::gif::testing
