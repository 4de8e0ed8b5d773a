/*
 * Cuts a byte run into length-prefixed blocks: 600 bytes become 255, 255 and 90. Empty input adds
 * nothing.
 */
#include "gif/gif_writer.h"

#include <algorithm>

namespace tarnwick::gif {

void TGIFWriter::AppendSubBlocks(std::span<const std::uint8_t> data,
                                 std::vector<std::uint8_t>& out) {
  constexpr std::size_t kBlock = 255;
  // Reserves data plus length bytes up front: 600 + 2 + 1 for 600 bytes.
  out.reserve(out.size() + data.size() + data.size() / kBlock + 1);
  for (std::size_t pos = 0; pos < data.size(); pos += kBlock) {
    const std::size_t n = std::min(kBlock, data.size() - pos);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
               data.begin() + static_cast<std::ptrdiff_t>(pos + n));
  }
}

}  // namespace tarnwick::gif
