/*
 * Hands the bytes to fwrite in a single call and turns a short count into an exception with
 * errno's text.
 */
#include "imaging/byte_buffer.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tarnwick::imaging {

void WriteAll(std::FILE* out, std::span<const std::uint8_t> bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
    throw std::runtime_error(std::string("write failed: ") + std::strerror(errno));
  }
}

}  // namespace tarnwick::imaging
