// The uninstaller's private copy: the program and its log copied into a new
// folder only the user can enter, so that the copy can remove the installed
// program. The copy removes itself and that folder when it ends.
#pragma once

#include <filesystem>

namespace tarnwick::installation {

// Copies `program` as kTemporaryCopyName (executable) and `log` as kLogFile
// into a new private temporary folder; returns the copy's path. Throws
// std::system_error / std::filesystem::filesystem_error naming the file.
std::filesystem::path MakePrivateCopy(const std::filesystem::path& program,
                                      const std::filesystem::path& log);

// When `program` is a private copy (named kTemporaryCopyName), deletes it,
// the log beside it and, once empty, their folder. Anything else in that
// folder stays, and so does the folder.
void RemovePrivateCopy(const std::filesystem::path& program);

}  // namespace tarnwick::installation
