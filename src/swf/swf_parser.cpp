#include "swf/swf_parser.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <stdexcept>

namespace tarnwick::swf {
namespace {

constexpr std::size_t kBodyOffset = 8;
constexpr std::size_t kWindow = 256;

// Inflates `in` into `out` (at most out.size() bytes). A stream that ends
// early yields what it produced; a corrupt one throws.
void inflateWindow(const std::uint8_t* in, std::size_t in_size, std::uint8_t* out,
                   std::size_t out_size) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw std::runtime_error("zlib: cannot start the inflater");
  z.next_in = const_cast<Bytef*>(in);
  z.avail_in = static_cast<uInt>(in_size);
  z.next_out = out;
  z.avail_out = static_cast<uInt>(out_size);
  const int rc = inflate(&z, Z_SYNC_FLUSH);
  const std::string message = z.msg ? z.msg : "corrupt data";
  inflateEnd(&z);
  if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
    throw std::runtime_error("zlib: " + message);
  }
}

}  // namespace

FrameSizeRect TSWFParser::ReadFrameSize(const std::string& file_name) {
  HeaderStream.clear();
  HeaderPosition = 0;

  std::ifstream file(file_name, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + file_name);

  std::array<char, 3> raw_signature{};
  file.read(raw_signature.data(), raw_signature.size());
  std::string signature(raw_signature.data(), static_cast<std::size_t>(file.gcount()));
  for (char& c : signature) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  std::array<std::uint8_t, kWindow> buffer{};
  file.clear();
  file.seekg(static_cast<std::streamoff>(kBodyOffset));
  std::size_t n = 0;
  if (file) {
    file.read(reinterpret_cast<char*>(buffer.data()), kWindow);
    n = static_cast<std::size_t>(file.gcount());
  }

  if (signature == "CWS") {
    const std::array<std::uint8_t, kWindow> compressed = buffer;
    inflateWindow(compressed.data(), n, buffer.data(), n);
  }

  HeaderStream.assign(kBodyOffset, 0);
  HeaderStream.insert(HeaderStream.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
  HeaderPosition = kBodyOffset;

  BitBuffer = 0;
  BitsLeft = 0;
  const int nbits = static_cast<int>(ReadBits(5));
  FrameSizeRect rect;
  rect.left = ReadSignedBits(nbits);
  rect.right = ReadSignedBits(nbits);
  rect.top = ReadSignedBits(nbits);
  rect.bottom = ReadSignedBits(nbits);

  HeaderStream.clear();
  HeaderPosition = 0;
  return rect;
}

void TSWFParser::ReadByte() {
  BitBuffer = HeaderPosition < HeaderStream.size() ? HeaderStream[HeaderPosition] : 0;
  if (HeaderPosition < HeaderStream.size()) ++HeaderPosition;
  BitsLeft = 8;
}

std::uint32_t TSWFParser::ReadBits(int n) {
  std::uint32_t result = 0;
  while (n - BitsLeft > 0) {
    const int shift = n - BitsLeft;
    result |= shift < 32 ? BitBuffer << shift : 0;
    n -= BitsLeft;
    ReadByte();
  }
  const int d = BitsLeft - n;
  result |= BitBuffer >> d;
  BitsLeft = d;
  BitBuffer &= 0xFFu >> (8 - d);
  return result;
}

std::int32_t TSWFParser::ReadSignedBits(int n) {
  std::uint32_t v = ReadBits(n);
  if (n > 0 && n < 32 && (v & (std::uint32_t{1} << (n - 1)))) v |= ~std::uint32_t{0} << n;
  return static_cast<std::int32_t>(v);
}

}  // namespace tarnwick::swf
