#include "gif/lzw_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "gif/gif_exception.h"
#include "gif/gif_writer.h"

namespace tarnwick::gif {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the bit writer stores little-endian words");

// A multiplicative hash spreads the keys of real pictures (dithered areas,
// flat areas with grain) evenly; a plain shift-and-xor clusters on them.
inline std::uint32_t HomeSlot(std::uint32_t prefix, std::uint32_t pixel) {
  return (((prefix << 8) | pixel) * 0x9E3779B1u) >> 17;
}

}  // namespace

TLZWEncoder::TLZWEncoder()
    : table_(kSlots, kEmpty), used_slots_(4096), run_child_(4096, kNoChild) {}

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
  TGIFWriter::AppendSubBlocks(std::span(codes_).first(code_bytes_), out);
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
  // Grown only, never shrunk: no fresh zero-filled buffer per frame.
  codes_.resize(std::max(codes_.size(), maxCodes * 12 / 8 + 16));
  std::uint8_t* const begin = codes_.data();
  std::uint8_t* out = begin;

  std::uint64_t acc = 0;
  unsigned pending = 0;
  unsigned width = static_cast<unsigned>(codeSize) + 1;
  std::uint32_t limit = (1u << width) - 1;
  std::uint32_t next = firstFree;
  std::uint32_t* const table = table_.data();
  std::uint16_t* const used = used_slots_.data();
  std::uint32_t usedCount = 0;

  // Branch-free bit writer: store all pending bits, keep the partial byte.
  const auto put = [&](std::uint32_t code) {
    acc |= static_cast<std::uint64_t>(code) << pending;
    pending += width;
    std::memcpy(out, &acc, sizeof acc);
    const unsigned whole = pending >> 3;
    out += whole;
    acc >>= whole * 8;  // pending stays below 20 bits
    pending &= 7;
  };
  const auto emitClear = [&] {
    put(clearCode);
    width = static_cast<unsigned>(codeSize) + 1;
    limit = (1u << width) - 1;
    next = firstFree;
    // Empty only the slots in use: far fewer than the whole table.
    for (std::uint32_t i = 0; i < usedCount; ++i) table[used[i]] = kEmpty;
    usedCount = 0;
    std::fill(run_child_.begin(), run_child_.end(), kNoChild);
  };
  const auto emit = [&](std::uint32_t code) {
    put(code);
    // At 12 bits the limit is 4095, which the next free code never passes.
    if (next > limit) {
      ++width;
      limit = (1u << width) - 1;
    }
  };

  // The dictionary is split in two exact parts: an entry (code, pixel) whose
  // pixel repeats the last pixel of the code's string lives in run_child_
  // (one load per pixel along a run), every other entry in the hash table.
  // The last pixel of the prefix's string is the pixel read before, so the
  // choice of part is known from the input alone, ahead of the lookups.
  std::uint16_t* const runChild = run_child_.data();

  if (!pixels.empty()) {
    emitClear();
    std::uint32_t prefix = pixels[0];
    const std::uint8_t* p = pixels.data() + 1;
    const std::uint8_t* const end = pixels.data() + pixels.size();
    std::uint32_t previous = prefix;
    while (p != end) {
      const std::uint32_t pixel = *p++;
      const bool repeat = pixel == previous;
      previous = pixel;
      if (repeat) {
        const std::uint32_t child = runChild[prefix];
        if (child != kNoChild) {
          prefix = child;
          continue;
        }
        const std::uint32_t old = prefix;
        emit(prefix);
        prefix = pixel;
        if (next >= 4095) {
          emitClear();
        } else {
          runChild[old] = static_cast<std::uint16_t>(next++);
        }
        continue;
      }
      const std::uint32_t key = (prefix << 8) | pixel;
      std::uint32_t slot = HomeSlot(prefix, pixel);
      for (;;) {
        const std::uint32_t entry = table[slot];
        if ((entry >> 12) == key) {
          prefix = entry & 0xFFF;
          break;
        }
        if (entry == kEmpty) {
          emit(prefix);
          prefix = pixel;
          if (next >= 4095) {
            emitClear();
          } else {
            table[slot] = (key << 12) | next++;
            used[usedCount++] = static_cast<std::uint16_t>(slot);
          }
          break;
        }
        slot = (slot + 1) & (kSlots - 1);
      }
    }
    emit(prefix);
  }
  for (std::uint32_t i = 0; i < usedCount; ++i) table[used[i]] = kEmpty;
  put(endCode);
  if (pending > 0) *out++ = static_cast<std::uint8_t>(acc);
  code_bytes_ = static_cast<std::size_t>(out - begin);
}

}  // namespace tarnwick::gif
