// UTF-8 strings counted in characters, as the string actions and the
// String class see them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnwick::swf::avm1 {

std::vector<std::uint32_t> decodeUtf8(const std::string& s);
std::string encodeUtf8(const std::vector<std::uint32_t>& codes, std::size_t from = 0, std::size_t to = SIZE_MAX);
// One character. A surrogate on its own is kept in three bytes, as its code
// would be, so that strings joined later can pair it again.
std::string utf8FromCode(std::uint32_t code);
// `a` then `b`; a surrogate ending `a` and its partner starting `b` become one character.
std::string joinText(const std::string& a, const std::string& b);
// The text with every surrogate left without its partner as U+FFFD and
// pairs as the character they stand for, for showing outside the player.
std::string wellFormed(const std::string& s);
// The player's strings are UTF-16 units: characters past U+FFFF count twice.
std::u16string toUnits(const std::string& s);
// Units [from, to) back to UTF-8; a surrogate left without its partner
// keeps its three bytes.
std::string fromUnits(const std::u16string& units, std::size_t from = 0, std::size_t to = SIZE_MAX);
std::size_t utf8Length(const std::string& s);
// `count` units from unit `start` (both clamped; negative count: to the end).
std::string utf8Substring(const std::string& s, double start, double count);
// The unit at `index` (0 past the end); half of a surrogate pair is U+FFFD.
std::uint32_t utf8CodeAt(const std::string& s, std::size_t index);
// True when `a` sorts before `b` by character codes (a surrogate pair
// counting as the character it stands for).
bool textLess(const std::string& a, const std::string& b);

}  // namespace tarnwick::swf::avm1
