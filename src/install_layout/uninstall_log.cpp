/*
 * Converts the uninstall log between a list of lines and its text, and recognises its header.
 */
#include "install_layout/uninstall_log.h"

#include <fstream>

#include "install_layout/installation.h"

namespace tarnwick::installation {

std::string FormatUninstallLog(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\n");
  return text;
}

std::optional<std::vector<std::string>> ReadUninstallLog(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Binary mode leaves the "\r" in place, so it is removed here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  // The loop ends on a read error as well as at the end; this keeps a partial list from being
  // returned.
  if (in.bad()) return std::nullopt;
  return lines;
}

bool HasUninstallLogHeader(const std::vector<std::string>& lines) {
  return !lines.empty() && lines.front() == kLogHeader;
}

}  // namespace tarnwick::installation
