// The user's folders as the XDG Base Directory and user-dirs conventions name
// them. Every lookup reads the environment afresh.
#pragma once

#include <filesystem>
#include <string_view>

namespace tarnwick::os {

// $HOME, or the home folder of the password database when HOME is unset.
// Empty when neither is known.
std::filesystem::path HomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else HOME/.config.
std::filesystem::path ConfigHome();
// $XDG_DATA_HOME when it is an absolute path, else HOME/.local/share.
std::filesystem::path DataHome();

// A user directory such as "DOCUMENTS" or "DESKTOP": the variable
// XDG_<name>_DIR of the environment when it is an absolute path, else its line
// in CONFIG_HOME/user-dirs.dirs ("$HOME/..." or an absolute path), else
// HOME/<fallback>.
std::filesystem::path UserDirectory(std::string_view name, std::string_view fallback);

std::filesystem::path DocumentsFolder();  // XDG_DOCUMENTS_DIR, else ~/Documents
std::filesystem::path DesktopFolder();    // XDG_DESKTOP_DIR, else ~/Desktop
// Where menu entries live: DATA_HOME/applications. Empty when DATA_HOME is.
std::filesystem::path ProgramsFolder();

}  // namespace tarnwick::os
