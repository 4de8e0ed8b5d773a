// The help texts of the commands begin with their usage line, which the
// error messages repeat.
#pragma once

#include <string_view>

namespace tarnwick::cli {

// The first line of `help`, with its line end.
inline std::string_view UsageLine(std::string_view help) { return help.substr(0, help.find('\n') + 1); }

}  // namespace tarnwick::cli
