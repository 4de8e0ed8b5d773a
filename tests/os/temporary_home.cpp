/*
 * Redirects HOME and the XDG variables to a new private folder and undoes both in the destructor.
 * Set records a variable's earlier state, which the destructor replays before it deletes the
 * folder.
 */
#include "temporary_home.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "os/temp_folder.h"

namespace tarnwick::testing {

TemporaryHome::TemporaryHome() : home_(os::MakePrivateTempFolder("tarnwick-home-")) {
  Set("HOME", home_.string());
  Set("XDG_CONFIG_HOME", (home_ / ".config").string());
  Set("XDG_DATA_HOME", (home_ / ".local/share").string());
  // Unset, so that values from the user's own session cannot decide where documents and desktop
  // lie.
  Set("XDG_DOCUMENTS_DIR", std::nullopt);
  Set("XDG_DESKTOP_DIR", std::nullopt);
}

TemporaryHome::~TemporaryHome() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  // This overload reports file errors through its argument; an exception leaving a destructor
  // would end the program.
  std::error_code error;
  std::filesystem::remove_all(home_, error);
}

void TemporaryHome::Set(const std::string& name, const std::optional<std::string>& value) {
  // Only the first call saves the old value; a later one would record the test's own value and
  // restore that.
  if (!saved_.contains(name)) {
    const char* old = std::getenv(name.c_str());
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

void TemporaryHome::WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string TemporaryHome::ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace tarnwick::testing
