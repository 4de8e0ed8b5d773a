/*
 * Resolves user folders through a chain of fallbacks: environment variable, then for user
 * directories the user-dirs.dirs file, then a path below the home folder. An empty path means
 * "unknown" and is passed on by the helpers, so callers must test for it before appending a name.
 */
#include "os/xdg_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace tarnwick::os {
namespace {

std::optional<std::filesystem::path> AbsoluteVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // A relative value is treated like an unset variable, so the caller goes on to its fallback.
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

std::filesystem::path BelowHome(std::string_view relative) {
  const std::filesystem::path home = HomeFolder();
  // Appending to an empty home would give a path relative to the working directory.
  if (home.empty()) return {};
  return home / relative;
}

// One value of user-dirs.dirs: a double-quoted "$HOME/..." or absolute path.
std::optional<std::filesystem::path> ReadUserDirsLine(const std::string& variable) {
  std::ifstream in(ConfigHome() / "user-dirs.dirs");
  std::string line;
  const std::string prefix = variable + "=\"";
  while (std::getline(in, line)) {
    // The size test makes sure that the last quote is not the opening one: a line ending right
    // after the prefix is skipped.
    if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"') {
      continue;
    }
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    if (value.rfind("$HOME", 0) == 0) {
      const std::filesystem::path home = HomeFolder();
      if (home.empty()) return std::nullopt;
      value = home.string() + value.substr(5);
    }
    // The first well-formed line for the variable decides; an unusable value ends the search and
    // UserDirectory falls back to the home folder.
    if (value.empty() || value[0] != '/') return std::nullopt;
    return std::filesystem::path(value);
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
  // The entry lies in storage owned by the C library, so its folder is copied into the returned
  // path straight away.
  if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_dir) {
    return entry->pw_dir;
  }
  return {};
}

std::filesystem::path ConfigHome() {
  return AbsoluteVariable("XDG_CONFIG_HOME").value_or(BelowHome(".config"));
}

std::filesystem::path DataHome() {
  return AbsoluteVariable("XDG_DATA_HOME").value_or(BelowHome(".local/share"));
}

std::filesystem::path UserDirectory(std::string_view name, std::string_view fallback) {
  std::string variable = "XDG_";
  variable.append(name).append("_DIR");
  if (auto value = AbsoluteVariable(variable)) return *value;
  if (auto value = ReadUserDirsLine(variable)) return *value;
  return BelowHome(fallback);
}

std::filesystem::path DocumentsFolder() { return UserDirectory("DOCUMENTS", "Documents"); }

std::filesystem::path DesktopFolder() { return UserDirectory("DESKTOP", "Desktop"); }

std::filesystem::path ProgramsFolder() {
  const std::filesystem::path data = DataHome();
  // An unknown data folder stays empty instead of turning into the relative path "applications".
  return data.empty() ? data : data / "applications";
}

}  // namespace tarnwick::os
