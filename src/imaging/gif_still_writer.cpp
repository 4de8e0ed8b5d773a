/*
 * Encodes one picture as a GIF in memory and then copies the bytes to the C file, because the GIF
 * image saves to a C++ stream and not to a FILE.
 */
#include "imaging/gif_still_writer.h"

#include <sstream>
#include <string>

#include "gif/gif_image.h"
#include "imaging/byte_buffer.h"

namespace tarnwick::imaging {

void WriteGifStill(std::FILE* out, const Picture& picture) {
  gif::TGIFImage image;
  image.PaletteMode = gif::PaletteMode::PaletteOctree;
  image.DitherKind = gif::DitherKind::NearestColor;
  image.AppendFrame(picture);
  std::ostringstream stream;
  image.SaveToStream(stream);
  const std::string bytes = std::move(stream).str();
  WriteAll(out, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

}  // namespace tarnwick::imaging
