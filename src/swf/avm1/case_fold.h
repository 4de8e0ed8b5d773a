// Names before SWF 7 match without regard to case: the player folds Latin,
// Greek, Cyrillic and Armenian letters (the scripts of its own case table,
// which knows no letters added to Unicode later).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick::swf::avm1 {

std::uint32_t foldCase(std::uint32_t code);
// The name with every letter folded; ASCII names take a fast path.
std::string foldName(std::string_view name);

}  // namespace tarnwick::swf::avm1
