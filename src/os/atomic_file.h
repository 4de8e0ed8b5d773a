// Files that are written completely or not at all.
#pragma once

#include <filesystem>
#include <string_view>

namespace tarnwick::os {

// rw-r--r-- and rwxr-xr-x.
inline constexpr std::filesystem::perms kDataFilePermissions =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
    std::filesystem::perms::group_read | std::filesystem::perms::others_read;
inline constexpr std::filesystem::perms kProgramFilePermissions =
    kDataFilePermissions | std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
    std::filesystem::perms::others_exec;

// Writes `bytes` to a temporary name beside `target`, gives it `permissions`,
// flushes it to disk and renames it over `target`. On any failure the target
// is left as it was, the temporary file is removed and std::system_error is
// thrown with a message naming the file and the cause.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::filesystem::perms permissions = kDataFilePermissions);

}  // namespace tarnwick::os
