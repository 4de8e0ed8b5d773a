/*
 * Collects text frames and comments from an ID3v2 tag at the start of the bytes. The header gives
 * the version, which decides how sizes are read, and the frames are then walked one by one, with
 * their strings converted to UTF-8.
 */
#include "swf/id3_tag.h"

#include <algorithm>
#include <cstdint>

#include "swf/utf8.h"

namespace tarnwick::swf {
namespace {

std::uint32_t byteAt(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }

std::uint32_t bigEndian(std::string_view b, std::size_t at) {
  return byteAt(b, at) << 24 | byteAt(b, at + 1) << 16 | byteAt(b, at + 2) << 8 | byteAt(b, at + 3);
}

// Seven bits per byte, the top bit always clear.
std::uint32_t syncSafe(std::string_view b, std::size_t at) {
  // Bytes 00 00 02 01 give 2 * 128 + 1 = 257.
  return (byteAt(b, at) & 0x7F) << 21 | (byteAt(b, at + 1) & 0x7F) << 14 | (byteAt(b, at + 2) & 0x7F) << 7 |
         (byteAt(b, at + 3) & 0x7F);
}

// One string in the frame's encoding, up to its terminator; `at` moves past it.
std::string readString(std::string_view b, std::size_t& at, int encoding) {
  std::u32string out;
  if (encoding == 1 || encoding == 2) {
    bool little = false;
    if (encoding == 1 && at + 1 < b.size()) {
      // Without a byte order mark the units are read as big-endian.
      little = byteAt(b, at) == 0xFF && byteAt(b, at + 1) == 0xFE;
      if (little || (byteAt(b, at) == 0xFE && byteAt(b, at + 1) == 0xFF)) at += 2;
    }
    std::u16string units;
    for (; at + 1 < b.size(); at += 2) {
      const auto unit = static_cast<char16_t>(little ? byteAt(b, at) | byteAt(b, at + 1) << 8
                                                     : byteAt(b, at) << 8 | byteAt(b, at + 1));
      if (unit == 0) {
        at += 2;
        break;
      }
      units.push_back(unit);
    }
    for (std::size_t i = 0; i < units.size(); ++i) {
      char32_t c = units[i];
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
        // A surrogate pair becomes one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
      }
      out.push_back(c);
    }
    return toUtf8(out);
  }
  const std::size_t end = std::min(b.find('\0', at), b.size());
  const std::string_view raw = b.substr(at, end - at);
  // With no terminator this lies one past the end, so callers must check the position before they
  // use it in substr, which throws beyond the end.
  at = end + 1;
  if (encoding == 3) return std::string(raw);
  for (char c : raw) out.push_back(static_cast<unsigned char>(c));  // ISO 8859-1
  return toUtf8(out);
}

}  // namespace

std::vector<Id3Frame> readId3Frames(std::string_view bytes) {
  std::vector<Id3Frame> frames;
  if (bytes.size() < 10 || bytes.substr(0, 3) != "ID3") return frames;
  const std::uint32_t version = byteAt(bytes, 3);
  if (version != 3 && version != 4) return frames;
  const std::uint32_t flags = byteAt(bytes, 5);
  // A tag that claims more bytes than there are is cut to what is present.
  const std::string_view tag = bytes.substr(10, std::min<std::size_t>(syncSafe(bytes, 6), bytes.size() - 10));
  std::size_t at = 0;
  if (flags & 0x40) {  // an extended header comes first
    if (tag.size() < 4) return frames;
    // The version 4 size counts its own four bytes; the version 3 size does not, hence the
    // addition.
    at = version == 4 ? syncSafe(tag, 0) : bigEndian(tag, 0) + 4;
  }
  // A zero byte where an id should start means padding.
  while (at + 10 <= tag.size() && tag[at] != '\0') {
    const std::string id(tag.substr(at, 4));
    const std::size_t size = version == 4 ? syncSafe(tag, at + 4) : bigEndian(tag, at + 4);
    const std::uint32_t format = byteAt(tag, at + 9);
    const std::size_t start = at + 10;
    // Subtracting avoids an overflow that start + size could cause.
    if (size > tag.size() - start) break;
    // Moved on before the checks below, so each continue goes to the next frame.
    at = start + size;
    // Compressed, encrypted or grouped frames (and, in version 4, unsynchronised
    // ones or those with a data length) are left out.
    if (format & (version == 4 ? 0x4F : 0xE0)) continue;
    const std::string_view body = tag.substr(start, size);
    if (body.empty() || id == "TXXX" || !(id[0] == 'T' || id == "COMM")) continue;
    const int encoding = static_cast<int>(byteAt(body, 0));
    std::size_t pos = 1;
    if (id == "COMM") {
      pos += 3;  // the language
      if (pos > body.size()) continue;
      // Called only to move pos past the terminator.
      readString(body, pos, encoding);  // the description
    }
    if (pos > body.size()) pos = body.size();
    frames.push_back({id, readString(body, pos, encoding)});
  }
  return frames;
}

}  // namespace tarnwick::swf
