/*
 * Decompresses zlib and LZMA data through a fixed chunk buffer, copying to the result no more than
 * the limit allows. Both functions report failure through the error text and keep the bytes
 * decoded so far, so callers must look at complete.
 */
#include "swf/inflate.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <array>

namespace tarnwick::swf {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

Inflated inflateZlib(std::span<const std::uint8_t> in, std::size_t limit) {
  Inflated out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    out.error = "zlib: cannot start the inflater";
    return out;
  }
  // zlib's field is not const by default, though inflate does not write to its input.
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), 0xFFFFFFFFu));
  std::array<std::uint8_t, kChunk> chunk{};
  for (;;) {
    z.next_out = chunk.data();
    z.avail_out = chunk.size();
    const int rc = inflate(&z, Z_NO_FLUSH);
    const std::size_t produced = chunk.size() - z.avail_out;
    // Cannot wrap around, as each insert is capped at the room left.
    const std::size_t room = limit - out.bytes.size();
    out.bytes.insert(out.bytes.end(), chunk.begin(),
                     chunk.begin() + static_cast<std::ptrdiff_t>(std::min(produced, room)));
    // Checked before the limit, so a stream whose end arrives just as the output reaches the limit
    // still counts as complete.
    if (rc == Z_STREAM_END) {
      out.complete = produced <= room;
      if (!out.complete) out.error = "decompressed data exceeds the limit";
      break;
    }
    if (produced > room || out.bytes.size() >= limit) {
      out.error = "decompressed data exceeds the limit";
      break;
    }
    // No progress is possible and the end was not seen, so input is missing.
    if (rc == Z_BUF_ERROR || (rc == Z_OK && produced == 0 && z.avail_in == 0)) {
      out.error = "compressed data is truncated";
      break;
    }
    if (rc != Z_OK) {
      // zlib may leave msg null, which must not reach the string.
      out.error = std::string("corrupt compressed data (zlib: ") + (z.msg ? z.msg : "error") + ")";
      break;
    }
  }
  inflateEnd(&z);
  return out;
}

Inflated inflateLzma(std::span<const std::uint8_t> properties_and_data,
                     std::uint64_t uncompressed_size, std::size_t limit) {
  Inflated out;
  if (properties_and_data.size() < 5) {
    out.error = "LZMA properties are missing";
    return out;
  }
  // The "lzma_alone" header: 5 property bytes and the 64-bit size.
  std::vector<std::uint8_t> header(properties_and_data.begin(), properties_and_data.begin() + 5);
  // Lowest byte first: 258 is written as 02 01 and six zeros.
  for (int i = 0; i < 8; ++i) header.push_back(static_cast<std::uint8_t>(uncompressed_size >> (8 * i)));

  lzma_stream z = LZMA_STREAM_INIT;
  // The second argument caps the decoder's own memory at 256 MiB, apart from the output limit.
  if (lzma_alone_decoder(&z, 256u * 1024 * 1024) != LZMA_OK) {
    out.error = "lzma: cannot start the decoder";
    return out;
  }
  std::array<std::uint8_t, kChunk> chunk{};
  auto run = [&](const std::uint8_t* data, std::size_t size, lzma_action action) -> lzma_ret {
    z.next_in = data;
    z.avail_in = size;
    for (;;) {
      z.next_out = chunk.data();
      z.avail_out = chunk.size();
      const lzma_ret rc = lzma_code(&z, action);
      const std::size_t produced = chunk.size() - z.avail_out;
      const std::size_t room = limit - out.bytes.size();
      out.bytes.insert(out.bytes.end(), chunk.begin(),
                       chunk.begin() + static_cast<std::ptrdiff_t>(std::min(produced, room)));
      if (produced > room) return LZMA_MEMLIMIT_ERROR;
      if (rc != LZMA_OK) return rc;
      // Spare output space shows that the decoder holds nothing back, so the next piece of input
      // can follow.
      if (action == LZMA_RUN && z.avail_in == 0 && z.avail_out != 0) return LZMA_OK;
      if (action == LZMA_FINISH && z.avail_in == 0 && produced == 0) return LZMA_BUF_ERROR;
    }
  };
  // Feeding the rebuilt header separately avoids copying the body behind it.
  lzma_ret rc = run(header.data(), header.size(), LZMA_RUN);
  if (rc == LZMA_OK) rc = run(properties_and_data.data() + 5, properties_and_data.size() - 5, LZMA_FINISH);
  switch (rc) {
    case LZMA_STREAM_END: out.complete = true; break;
    case LZMA_MEMLIMIT_ERROR: out.error = "decompressed data exceeds the limit"; break;
    case LZMA_BUF_ERROR: out.error = "compressed data is truncated"; break;
    default: out.error = "corrupt LZMA data (code " + std::to_string(static_cast<int>(rc)) + ")"; break;
  }
  // Reached on success and failure alike, since run only returns codes.
  lzma_end(&z);
  return out;
}

}  // namespace tarnwick::swf
