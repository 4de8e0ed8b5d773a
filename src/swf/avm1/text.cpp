/*
 * Converts between the UTF-8 the strings are stored in and the UTF-16 units by which scripts count
 * and index them. Lengths, substrings and single units are worked out by expanding the string with
 * toUnits(), and fromUnits() turns a range back. A cut may split a surrogate pair; each half then
 * lives on as three bytes, which joinText() can pair again and wellFormed() replaces for use
 * outside. textLess() compares by character, so both ways of storing a pair sort alike.
 */
#include "swf/avm1/text.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::swf::avm1 {

// Never fails: a byte that starts no complete sequence is passed on as its own value and decoding
// resumes at the next byte. Surrogates written as three bytes come out as surrogate codes, not as
// pairs.
std::vector<std::uint32_t> decodeUtf8(const std::string& s) {
  std::vector<std::uint32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    std::uint32_t code = c;
    if (c >= 0xF0 && c < 0xF8) {
      extra = 3;
      code = c & 0x07;
    } else if (c >= 0xE0) {
      // This branch also receives bytes from 0xF8 up, which lead no sequence and stand for
      // themselves.
      extra = c < 0xF0 ? 2 : 0;
      code = c < 0xF0 ? c & 0x0F : c;
    } else if (c >= 0xC0) {
      extra = 1;
      code = c & 0x1F;
    }
    // Checked before the loop below reads ahead, so a sequence cut off by the end of the string
    // never reads past it.
    if (extra > 0 && i + extra >= s.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) valid = false;
      code = (code << 6) | (d & 0x3F);
    }
    if (!valid) {
      out.push_back(c);
      ++i;
      continue;
    }
    out.push_back(code);
    i += 1 + extra;
  }
  return out;
}

std::string utf8FromCode(std::uint32_t code) {
  std::string s;
  if (code < 0x80) {
    s.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (code >> 6)));
    s.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (code >> 12)));
    s.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (code >> 18)));
    s.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  return s;
}

namespace {

bool isAscii(const std::string& s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool isHigh(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
bool isLow(char16_t u) { return u >= 0xDC00 && u < 0xE000; }

}  // namespace

std::u16string toUnits(const std::string& s) {
  std::u16string units;
  units.reserve(s.size());
  // Pure ASCII maps byte for byte to units, which spares the decoding.
  if (isAscii(s)) {
    for (char c : s) units.push_back(static_cast<char16_t>(c));
    return units;
  }
  for (std::uint32_t c : decodeUtf8(s)) {
    if (c >= 0x10000 && c < 0x110000) {
      // Splits a character past U+FFFF into ten high and ten low bits: 0x1F600 less 0x10000 is
      // 0xF600, giving D800 + 3D and DC00 + 200, so D83D DE00.
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(c & 0xFFFF));
    }
  }
  return units;
}

std::string fromUnits(const std::u16string& units, std::size_t from, std::size_t to) {
  std::string s;
  to = std::min(to, units.size());
  for (std::size_t i = from; i < to; ++i) {
    const char16_t u = units[i];
    // The partner must lie before `to`, so a range that ends inside a pair yields the high half
    // alone.
    if (isHigh(u) && i + 1 < to && isLow(units[i + 1])) {
      s += utf8FromCode(0x10000 + ((static_cast<std::uint32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
      ++i;
    } else {
      s += utf8FromCode(u);
    }
  }
  return s;
}

std::string encodeUtf8(const std::vector<std::uint32_t>& codes, std::size_t from, std::size_t to) {
  std::string s;
  to = std::min(to, codes.size());
  for (std::size_t i = from; i < to; ++i) s += utf8FromCode(codes[i]);
  return s;
}

namespace {

// The surrogate whose three bytes start at `at`, or 0.
std::uint32_t surrogateAt(const std::string& s, std::size_t at) {
  // Lead byte 0xED covers U+D000 to U+DFFF, and a second byte from 0xA0 up narrows that to
  // surrogates: ED A0 BD gives 0xD83D. Zero can mean "none" as no surrogate has that code.
  if (at + 3 > s.size() || static_cast<unsigned char>(s[at]) != 0xED) return 0;
  const auto b1 = static_cast<unsigned char>(s[at + 1]), b2 = static_cast<unsigned char>(s[at + 2]);
  if (b1 < 0xA0 || b1 > 0xBF || (b2 & 0xC0) != 0x80) return 0;
  return 0xD000u | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
}

std::uint32_t paired(std::uint32_t high, std::uint32_t low) { return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00); }

}  // namespace

std::string joinText(const std::string& a, const std::string& b) {
  // A pair can only form at the seam, so the last three bytes of `a` and the first three of `b`
  // are enough to look at. ED A0 BD followed by ED B8 80 becomes F0 9F 98 80.
  const std::uint32_t high = a.size() >= 3 ? surrogateAt(a, a.size() - 3) : 0;
  const std::uint32_t low = surrogateAt(b, 0);
  if (!high || !low || !isHigh(static_cast<char16_t>(high)) || !isLow(static_cast<char16_t>(low))) return a + b;
  std::string out = a.substr(0, a.size() - 3);
  out += utf8FromCode(paired(high, low));
  out.append(b, 3);
  return out;
}

std::string wellFormed(const std::string& s) {
  // Without this byte there can be no surrogate. Its presence proves nothing yet, as ordinary
  // characters below U+D800 use it too.
  if (s.find('\xED') == std::string::npos) return s;
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const std::uint32_t u = surrogateAt(s, i);
    if (!u) {
      out.push_back(s[i++]);
      continue;
    }
    // Near the end of the string surrogateAt() gives 0, so a last surrogate counts as unpaired.
    const std::uint32_t next = surrogateAt(s, i + 3);
    if (isHigh(static_cast<char16_t>(u)) && next && isLow(static_cast<char16_t>(next))) {
      out += utf8FromCode(paired(u, next));
      i += 6;
    } else {
      out += "\xEF\xBF\xBD";
      i += 3;
    }
  }
  return out;
}

std::size_t utf8Length(const std::string& s) { return isAscii(s) ? s.size() : toUnits(s).size(); }

std::string utf8Substring(const std::string& s, double start, double count) {
  const std::u16string units = toUnits(s);
  const double n = static_cast<double>(units.size());
  // Clamping while still in doubles takes care of negative, huge and infinite arguments before the
  // casts to size_t. For "abcdef", start 2 and count 3 give units 2 to 5, "cde".
  double from = std::isnan(start) ? 0 : std::clamp(std::trunc(start), 0.0, n);
  double length = std::isnan(count) ? 0 : std::trunc(count);
  // The sign is tested after truncation: a count of -1 runs to the end, but -0.5 has become zero
  // and gives an empty string.
  const double to = length < 0 ? n : std::min(n, from + length);
  if (to <= from) return {};
  return fromUnits(units, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
}

std::uint32_t utf8CodeAt(const std::string& s, std::size_t index) {
  // Expands the whole string on each call, so a loop over all indexes takes quadratic time.
  const std::u16string units = toUnits(s);
  if (index >= units.size()) return 0;
  const char16_t u = units[index];
  return isHigh(u) || isLow(u) ? 0xFFFD : u;
}

namespace {

// Decodes and then merges surrogate pairs in place; `out` never runs ahead of `i`, so no code is
// overwritten before it is read.
std::vector<std::uint32_t> characters(const std::string& s) {
  std::vector<std::uint32_t> codes = decodeUtf8(s);
  std::size_t out = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::uint32_t c = codes[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < codes.size() && codes[i + 1] >= 0xDC00 && codes[i + 1] < 0xE000) {
      codes[out++] = 0x10000 + ((c - 0xD800) << 10) + (codes[++i] - 0xDC00);
    } else {
      codes[out++] = c;
    }
  }
  codes.resize(out);
  return codes;
}

}  // namespace

bool textLess(const std::string& a, const std::string& b) {
  // UTF-8 bytes sort as their characters do, except for surrogates written
  // one by one (lead byte 0xED).
  if (a.find('\xED') == std::string::npos && b.find('\xED') == std::string::npos) {
    // Compared as unsigned, because plain char may be signed and would put bytes from 0x80 up
    // before ASCII.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  }
  // By bytes, U+10000 written as ED A0 80 ED B0 80 would sort before U+E000 (EE 80 80); merged
  // into one code it sorts after.
  const auto x = characters(a), y = characters(b);
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

}  // namespace tarnwick::swf::avm1
