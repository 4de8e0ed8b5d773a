#include "gif/lzw_encoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

#include "gif/gif_exception.h"

namespace tarnwick::gif {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Code {
  unsigned value;
  unsigned width;
};

// A plain reading of the GIF LZW rules with an ordered map as dictionary:
// the width grows after a code once the next free code exceeds the largest
// code of the width, and a miss at next free code 4095 writes a clear code.
std::vector<Code> ReferenceCodes(const Bytes& pixels, unsigned codeSize) {
  const unsigned clear = 1u << codeSize;
  unsigned width = codeSize + 1;
  unsigned next = clear + 2;
  std::map<std::pair<unsigned, unsigned>, unsigned> dictionary;
  std::vector<Code> codes;
  const auto emit = [&](unsigned code) {
    codes.push_back({code, width});
    if (code == clear) {
      width = codeSize + 1;
      next = clear + 2;
      dictionary.clear();
    } else if (next > (1u << width) - 1 && width < 12) {
      ++width;
    }
  };
  emit(clear);
  unsigned prefix = pixels[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const auto found = dictionary.find({prefix, pixels[i]});
    if (found != dictionary.end()) {
      prefix = found->second;
      continue;
    }
    emit(prefix);
    const unsigned old = prefix;
    prefix = pixels[i];
    if (next >= 4095) {
      emit(clear);
    } else {
      dictionary[{old, pixels[i]}] = next++;
    }
  }
  emit(prefix);
  emit(clear + 1);
  return codes;
}

Bytes Pack(const std::vector<Code>& codes, unsigned codeSize) {
  Bytes data;
  unsigned long long acc = 0;
  unsigned bits = 0;
  for (const Code& c : codes) {
    acc |= static_cast<unsigned long long>(c.value) << bits;
    bits += c.width;
    while (bits >= 8) {
      data.push_back(static_cast<std::uint8_t>(acc & 0xFF));
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) data.push_back(static_cast<std::uint8_t>(acc));
  Bytes out{static_cast<std::uint8_t>(codeSize)};
  for (std::size_t pos = 0; pos < data.size(); pos += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - pos);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<long>(pos),
               data.begin() + static_cast<long>(pos + n));
  }
  out.push_back(0);
  return out;
}

Bytes Encode(const Bytes& pixels, int bits, int width, int height) {
  Bytes out;
  TLZWEncoder().Encode(out, bits, 1 << bits, pixels, width, height);
  return out;
}

Bytes Noise(std::size_t n, int colors, unsigned seed) {
  std::mt19937 random(seed);
  Bytes pixels(n);
  for (auto& p : pixels) p = static_cast<std::uint8_t>(random() % static_cast<unsigned>(colors));
  return pixels;
}

TEST(LzwEncoder, HandCheckedSmallFrames) {
  // 1x1, one colour: code size 2; Clear(4), 0, End(5) at 3 bits -> 0x44 0x01.
  Bytes out;
  TLZWEncoder().Encode(out, 1, 1, Bytes{0}, 1, 1);
  EXPECT_EQ(out, (Bytes{0x02, 0x02, 0x44, 0x01, 0x00}));

  // 0 1 2 3 with four colours: Clear, 0, 1, 2 at 3 bits; storing entry 8
  // after code 2 widens to 4 bits for the last pixel 3 and End(5).
  out.clear();
  TLZWEncoder().Encode(out, 2, 4, Bytes{0, 1, 2, 3}, 4, 1);
  EXPECT_EQ(out, (Bytes{0x02, 0x03, 0x44, 0x34, 0x05, 0x00}));
}

TEST(LzwEncoder, LateWidthSwitchWithCodeSizeEight) {
  // 256 distinct pixels then repeats: entry 511 is stored after a 9-bit code,
  // the next code still has 9 bits, the one after it 10.
  Bytes pixels;
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 256; ++i)
      pixels.push_back(static_cast<std::uint8_t>((i * 7 + round) & 0xFF));
  }
  const auto codes = ReferenceCodes(pixels, 8);
  std::size_t first10 = 0;
  while (codes[first10].width != 10) ++first10;
  // Codes before: Clear + 255 single pixels (entries 258..512 stored after them).
  EXPECT_EQ(codes[first10 - 1].width, 9u);
  EXPECT_EQ(first10, 256u);
  EXPECT_EQ(Encode(pixels, 8, static_cast<int>(pixels.size()), 1), Pack(codes, 8));
}

TEST(LzwEncoder, ClearAtCode4095OnNoise) {
  const Bytes pixels = Noise(300 * 200, 256, 7);
  const auto codes = ReferenceCodes(pixels, 8);
  // The first clear after the opening one: the prefix before it and the clear
  // itself are 12 bits wide, the next code is back at 9 bits.
  std::size_t clear = 1;
  while (codes[clear].value != 256) ++clear;
  EXPECT_EQ(clear, 1u + (4095 - 258) + 1);
  EXPECT_EQ(codes[clear - 1].width, 12u);
  EXPECT_EQ(codes[clear].width, 12u);
  EXPECT_EQ(codes[clear + 1].width, 9u);
  EXPECT_EQ(Encode(pixels, 8, 300, 200), Pack(codes, 8));
}

TEST(LzwEncoder, MatchesReferenceAcrossCodeSizesAndContent) {
  struct Case {
    int bits, width, height;
    Bytes pixels;
  };
  std::vector<Case> cases;
  for (int bits = 1; bits <= 8; ++bits) {
    cases.push_back({bits, 97, 61, Noise(97 * 61, 1 << bits, static_cast<unsigned>(bits))});
  }
  cases.push_back({8, 550, 400, Bytes(550 * 400, 17)});  // flat: long strings
  Bytes stripes(400 * 300);
  for (std::size_t i = 0; i < stripes.size(); ++i)
    stripes[i] = static_cast<std::uint8_t>((i / 13) % 216);
  cases.push_back({8, 400, 300, stripes});
  for (const Case& c : cases) {
    const unsigned codeSize = static_cast<unsigned>(std::max(c.bits, 2));
    EXPECT_EQ(Encode(c.pixels, c.bits, c.width, c.height),
              Pack(ReferenceCodes(c.pixels, codeSize), codeSize))
        << c.bits << " bits " << c.width << "x" << c.height;
  }
}

// giflib's encoder follows the same rules; its image data must equal ours.
Bytes GiflibImageData(const Bytes& pixels, int bits, int width, int height) {
  Bytes file;
  int error = 0;
  GifFileType* gif = EGifOpen(
      &file,
      [](GifFileType* g, const GifByteType* data, int length) {
        auto* out = static_cast<Bytes*>(g->UserData);
        out->insert(out->end(), data, data + length);
        return length;
      },
      &error);
  std::vector<GifColorType> colors(static_cast<std::size_t>(1) << bits);
  ColorMapObject* map = GifMakeMapObject(1 << bits, colors.data());
  EGifPutScreenDesc(gif, width, height, bits, 0, map);
  EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
  for (int y = 0; y < height; ++y) {
    EGifPutLine(gif, const_cast<GifPixelType*>(pixels.data() + y * width), width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  const std::size_t header = 6 + 7 + 3 * (std::size_t{1} << bits) + 10;
  return Bytes(file.begin() + static_cast<long>(header), file.end() - 1);
}

TEST(LzwEncoder, MatchesGiflibsEncoder) {
  for (int bits = 2; bits <= 8; ++bits) {
    const Bytes pixels = Noise(211 * 97, 1 << bits, static_cast<unsigned>(bits) + 40);
    EXPECT_EQ(Encode(pixels, bits, 211, 97), GiflibImageData(pixels, bits, 211, 97))
        << bits << " bits";
  }
  const Bytes flat(300 * 200, 3);
  EXPECT_EQ(Encode(flat, 8, 300, 200), GiflibImageData(flat, 8, 300, 200));
}

TEST(LzwEncoder, DataOfExactly255BytesIsOneFullBlock) {
  // Grow a noise run until its code stream is exactly 255 bytes long.
  const Bytes noise = Noise(400, 256, 3);
  for (std::size_t n = 100; n < noise.size(); ++n) {
    const Bytes pixels(noise.begin(), noise.begin() + static_cast<long>(n));
    const Bytes expected = Pack(ReferenceCodes(pixels, 8), 8);
    if (expected.size() != 1 + 1 + 255 + 1) continue;
    const Bytes out = Encode(pixels, 8, static_cast<int>(n), 1);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(out[1], 255);
    EXPECT_EQ(out.back(), 0);
    return;
  }
  FAIL() << "no run length gave 255 bytes";
}

TEST(LzwEncoder, IndexAtOrAboveTheLimitIsRefused) {
  Bytes out{0xAA};
  try {
    TLZWEncoder().Encode(out, 2, 3, Bytes{0, 1, 2, 3}, 2, 2);
    FAIL() << "no exception";
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Color not in color table");
  }
  EXPECT_EQ(out, Bytes{0xAA});
  // The first pixel is checked too.
  EXPECT_THROW(TLZWEncoder().Encode(out, 1, 1, Bytes{1}, 1, 1), GIFException);
}

}  // namespace
}  // namespace tarnwick::gif
