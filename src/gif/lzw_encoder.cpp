#include "gif/lzw_encoder.h"

#include "gif/gif_exception.h"
#include "gif/gif_writer.h"

#include <algorithm>
#include <cstring>

namespace tarnwick::gif {
namespace {

inline std::uint32_t HomeSlot(std::uint32_t key) {
  return (key * 0x9E3779B1u) >> 19;  // top 13 bits: 0..8191
}

}  // namespace

TLZWEncoder::TLZWEncoder() : table_(kSlots, kEmpty) {}

void TLZWEncoder::Encode(std::vector<std::uint8_t>& out, int bits, int colorLimit,
                         std::span<const std::uint8_t> pixels, int width, int height) {
  const int codeSize = std::max(bits, 2);
  const bool hasPixels = width > 0 && height > 0 && !pixels.empty();
  const std::size_t count =
      hasPixels ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
  if (count > pixels.size()) throw GIFException("GIF frame pixel buffer too small");
  const std::span<const std::uint8_t> image = pixels.first(count);
  if (count > 0) {
    std::uint8_t highest = 0;
    for (const std::uint8_t p : image) highest = std::max(highest, p);
    if (highest >= colorLimit) throw GIFException(messages::kColorNotInTable);
  }

  EncodeRun(image, codeSize);
  out.push_back(static_cast<std::uint8_t>(codeSize));
  TGIFWriter::AppendSubBlocks(codes_, out);
  out.push_back(0x00);
}

// Codes are packed from the least significant bit up. The width grows after a
// code has been written once the next free code no longer fits (the late
// switch of GIF encoders); a miss with the next free code at 4095 writes a
// clear code instead of a new entry.
void TLZWEncoder::EncodeRun(std::span<const std::uint8_t> pixels, int codeSize) {
  const std::uint32_t clearCode = 1u << codeSize;
  const std::uint32_t endCode = clearCode + 1;
  const std::uint32_t firstFree = clearCode + 2;

  // At most one code per pixel plus the clear codes, each at most 12 bits.
  const std::size_t maxCodes = pixels.size() + pixels.size() / 256 + 4;
  codes_.resize(maxCodes * 12 / 8 + 16);
  std::uint8_t* const begin = codes_.data();
  std::uint8_t* out = begin;

  std::uint64_t acc = 0;
  unsigned pending = 0;
  unsigned width = static_cast<unsigned>(codeSize) + 1;
  std::uint32_t limit = (1u << width) - 1;
  std::uint32_t next = firstFree;
  std::uint32_t* const table = table_.data();

  const auto put = [&](std::uint32_t code) {
    acc |= static_cast<std::uint64_t>(code) << pending;
    pending += width;
    if (pending >= 32) {
      const auto word = static_cast<std::uint32_t>(acc);
      out[0] = static_cast<std::uint8_t>(word);
      out[1] = static_cast<std::uint8_t>(word >> 8);
      out[2] = static_cast<std::uint8_t>(word >> 16);
      out[3] = static_cast<std::uint8_t>(word >> 24);
      out += 4;
      acc >>= 32;
      pending -= 32;
    }
  };
  const auto emitClear = [&] {
    put(clearCode);
    width = static_cast<unsigned>(codeSize) + 1;
    limit = (1u << width) - 1;
    next = firstFree;
    std::fill_n(table, kSlots, kEmpty);
  };
  const auto emit = [&](std::uint32_t code) {
    put(code);
    if (next > limit && width < 12) {
      ++width;
      limit = (1u << width) - 1;
    }
  };

  if (!pixels.empty()) {
    emitClear();
    std::uint32_t prefix = pixels[0];
    const std::uint8_t* p = pixels.data() + 1;
    const std::uint8_t* const end = pixels.data() + pixels.size();
    for (; p != end; ++p) {
      const std::uint32_t key = (prefix << 8) | *p;
      std::uint32_t slot = HomeSlot(key);
      for (;;) {
        const std::uint32_t entry = table[slot];
        if ((entry >> 12) == key) {
          prefix = entry & 0xFFF;
          break;
        }
        if (entry == kEmpty) {
          emit(prefix);
          prefix = *p;
          if (next >= 4095) {
            emitClear();
          } else {
            table[slot] = (key << 12) | next;
            ++next;
          }
          break;
        }
        slot = (slot + 1) & (kSlots - 1);
      }
    }
    emit(prefix);
  }
  put(endCode);
  while (pending > 0) {
    *out++ = static_cast<std::uint8_t>(acc);
    acc >>= 8;
    pending = pending > 8 ? pending - 8 : 0;
  }
  codes_.resize(static_cast<std::size_t>(out - begin));
}

}  // namespace tarnwick::gif
