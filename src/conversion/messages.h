// The texts a conversion shows in the message dialog. A carriage return
// starts a new line.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick::conversion {

inline constexpr std::string_view kBestTooLargeText =
    "Output file size exceed the maximum limitation,\r"
    "please back to main interface and set a low  resolution.\r"
    "If you still would like to keep this resolution please  \r"
    "switch quality option to \"good\" then rerun.";

inline constexpr std::string_view kNoFolderText = "          Please select output folder!";
inline constexpr std::string_view kBadFolderText = "          Error! current path is disabled!";
inline constexpr std::string_view kEmptySizeText =
    "          Output width and height must be at least 1!";
inline constexpr std::string_view kFinishedText =
    "                 Generation process finish!\r"
    "         Do you want to open destination folder?";

struct OverwriteQuestion {
  std::string text;
  std::string hint;  // the whole name when the text shows it shortened, else empty
};

// The question asked before overwriting `file_name` (without its folder):
// names longer than 40 characters are cut to 40 followed by "...".
OverwriteQuestion MakeOverwriteQuestion(std::string_view file_name);

}  // namespace tarnwick::conversion
