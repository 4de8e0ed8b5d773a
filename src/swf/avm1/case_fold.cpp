/*
 * Folds letters to lower case so that names differing only in case compare equal. foldCase maps
 * one code point, trying ranges with a regular pattern before single exceptions and fixed offsets,
 * and returns whatever matches nothing unchanged. foldName applies it to UTF-8 text, decoding only
 * when a byte outside ASCII turns up.
 */
#include "swf/avm1/case_fold.h"

#include "swf/avm1/text.h"

namespace tarnwick::swf::avm1 {
namespace {

// Blocks where upper and lower case letters alternate, upper first.
bool inPairedBlock(std::uint32_t c) {
  return (c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177) ||
         (c >= 0x0182 && c <= 0x0185) || (c >= 0x01A0 && c <= 0x01A5) || (c >= 0x01DE && c <= 0x01EF) ||
         (c >= 0x01F8 && c <= 0x021F) || (c >= 0x0222 && c <= 0x0233) || (c >= 0x03D8 && c <= 0x03EF) ||
         (c >= 0x0460 && c <= 0x0481) || (c >= 0x048A && c <= 0x04BF) || (c >= 0x04D0 && c <= 0x04F5) ||
         (c >= 0x04F8 && c <= 0x04F9) || (c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EF9);
}

// Blocks where lower case comes first after an odd start.
bool inOddPairedBlock(std::uint32_t c) {
  return (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E) || (c >= 0x01B3 && c <= 0x01B6) ||
         (c >= 0x01CD && c <= 0x01DC) || (c >= 0x04C1 && c <= 0x04CC);
}

}  // namespace

std::uint32_t foldCase(std::uint32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  // 0xD7 is the multiplication sign, which sits among the capitals but has no case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  // Upper case is even here, so setting the low bit folds it and keeps lower case as it is: 0x0100
  // and 0x0101 both give 0x0101.
  if (inPairedBlock(c)) return c | 1;
  // Upper case is odd here: 0x0139 becomes 0x013A, which itself stays.
  if (inOddPairedBlock(c)) return (c & 1) ? c + 1 : c;
  switch (c) {
    case 0x0178: return 0x00FF;
    // These digraphs have an upper, a title and a lower case form, and both of the first two fold
    // to the third.
    case 0x01C4: case 0x01C5: return 0x01C6;
    case 0x01C7: case 0x01C8: return 0x01C9;
    case 0x01CA: case 0x01CB: return 0x01CC;
    case 0x01F1: case 0x01F2: return 0x01F3;
    case 0x0386: return 0x03AC;
    case 0x0388: case 0x0389: case 0x038A: return c + 37;
    case 0x038C: return 0x03CC;
    case 0x038E: case 0x038F: return c + 63;
    default: break;
  }
  if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) return c + 32;  // Greek
  if (c >= 0x0400 && c <= 0x040F) return c + 80;                  // Cyrillic
  if (c >= 0x0410 && c <= 0x042F) return c + 32;
  if (c >= 0x0531 && c <= 0x0556) return c + 48;                  // Armenian
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;                  // full-width Latin
  return c;
}

std::string foldName(std::string_view name) {
  std::string out(name);
  bool ascii = true;
  for (char& ch : out) {
    const auto u = static_cast<unsigned char>(ch);
    if (u >= 0x80) {
      ascii = false;
      break;
    }
    if (u >= 'A' && u <= 'Z') ch = static_cast<char>(u + 32);
  }
  if (ascii) return out;
  // Decoding starts again from name, since out may already be partly folded when the loop stops.
  std::vector<std::uint32_t> codes = decodeUtf8(std::string(name));
  for (std::uint32_t& c : codes) c = foldCase(c);
  return encodeUtf8(codes);
}

}  // namespace tarnwick::swf::avm1
