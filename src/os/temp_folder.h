// Private temporary folders.
#pragma once

#include <filesystem>
#include <string_view>

namespace tarnwick::os {

// Makes a new folder readable only by the user ($TMPDIR, else /tmp, with the
// name `prefix` followed by random characters). Throws std::system_error.
std::filesystem::path MakePrivateTempFolder(std::string_view prefix);

}  // namespace tarnwick::os
