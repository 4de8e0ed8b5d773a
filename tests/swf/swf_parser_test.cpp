#include "swf/swf_parser.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>

#include "test_files.h"

namespace tarnwick::swf {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An 8-byte header with `signature`, then `body`.
Bytes file(const std::string& signature, const Bytes& body) {
  Bytes out(signature.begin(), signature.end());
  out.resize(8, 0);
  out[3] = 10;
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes zlib(const Bytes& plain) {
  uLongf size = compressBound(plain.size());
  Bytes out(size);
  compress(out.data(), &size, plain.data(), plain.size());
  out.resize(size);
  return out;
}

FrameSizeRect read(const Bytes& bytes) {
  TempFile temp(bytes);
  return TSWFParser().ReadFrameSize(temp.path());
}

const Bytes k550x400 = {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00};

TEST(TSWFParser, ReadsTheRectangleInLeftTopRightBottomOrder) {
  struct Case {
    const char* what;
    Bytes body;
    FrameSizeRect expected;
  };
  const Case cases[] = {
      {"550 x 400", k550x400, {0, 0, 11000, 8000}},
      // Nbits 8: Xmin 10, Xmax 100, Ymin -20, Ymax 50.
      {"offset origin", {0x40, 0x53, 0x27, 0x61, 0x90}, {10, -20, 100, 50}},
      // Nbits 4: Xmin 5, Xmax 2, Ymin 0, Ymax 1: right below left.
      {"reversed", {0x22, 0x90, 0x08}, {5, 0, 2, 1}},
      {"no bits", {0x00}, {0, 0, 0, 0}},
      // Nbits 31 runs to the 17th byte: all ones, so every value is -1.
      {"31 bits", Bytes(17, 0xFF), {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(file("FWS", c.body)), c.expected) << c.what;
  }
}

TEST(TSWFParser, InflatesOnlyCompressedSignaturesInAnyCase) {
  Bytes body = k550x400;
  body.resize(300, 0xAB);
  EXPECT_EQ(read(file("CWS", zlib(body))), (FrameSizeRect{0, 0, 11000, 8000}));
  EXPECT_EQ(read(file("cws", zlib(body))), (FrameSizeRect{0, 0, 11000, 8000}));
  // Any other signature reads the bytes as they are.
  EXPECT_EQ(read(file("ZWS", k550x400)), (FrameSizeRect{0, 0, 11000, 8000}));
  EXPECT_NE(read(file("FWS", zlib(body))), (FrameSizeRect{0, 0, 11000, 8000}));
}

TEST(TSWFParser, ReadsZerosPastTheBytesRead) {
  // Nbits 15 and one more byte: the rest of the rectangle reads as zeros.
  EXPECT_EQ(read(file("FWS", {0x78, 0x00})), (FrameSizeRect{0, 0, 0, 0}));
  EXPECT_EQ(read(Bytes{'F', 'W', 'S'}), (FrameSizeRect{0, 0, 0, 0}));
}

TEST(TSWFParser, ReadsOnlyTheFirst256BytesOfTheBody) {
  // A huge file: only the window at offset 8 matters.
  Bytes body = k550x400;
  body.resize(1 << 20, 0x55);
  EXPECT_EQ(read(file("FWS", body)), (FrameSizeRect{0, 0, 11000, 8000}));
}

TEST(TSWFParser, UsesWhatAShortCompressedStreamGives) {
  // The first 256 compressed bytes of a long, incompressible body inflate to
  // fewer than 256 bytes; the rectangle comes from those.
  Bytes body = k550x400;
  for (int i = 0; i < 4000; ++i) body.push_back(static_cast<std::uint8_t>((i * 7919) >> 3));
  EXPECT_EQ(read(file("CWS", zlib(body))), (FrameSizeRect{0, 0, 11000, 8000}));
}

TEST(TSWFParser, ReportsFilesItCannotReadToTheCaller) {
  EXPECT_THROW(TSWFParser().ReadFrameSize("/nonexistent/movie.swf"), std::runtime_error);
  EXPECT_THROW(read(file("CWS", Bytes(40, 0xFF))), std::runtime_error);
}

}  // namespace
}  // namespace tarnwick::swf
