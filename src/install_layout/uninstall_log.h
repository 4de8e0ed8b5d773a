// The uninstall log "Uninstall.txt": a header line followed by the full path
// of every file an installation created, one per line, the log's own path
// last. Lines end in "\n"; a "\r" before it is accepted when reading.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::installation {

std::string FormatUninstallLog(const std::vector<std::string>& lines);

// The lines of a log file; nullopt when it cannot be read.
std::optional<std::vector<std::string>> ReadUninstallLog(const std::filesystem::path& file);

// True when the first line is exactly the header.
bool HasUninstallLogHeader(const std::vector<std::string>& lines);

}  // namespace tarnwick::installation
