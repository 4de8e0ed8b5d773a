// The places an installation writes to, and so the only files a log line may
// make the uninstaller delete: files directly inside the install folder,
// entries directly inside the menu group folder, and the desktop entry.
// The log is read from disk; anything else it names is left alone.
#pragma once

#include <filesystem>
#include <string_view>

namespace tarnwick::installation {

class RemovablePaths {
 public:
  RemovablePaths(const std::filesystem::path& installFolder,
                 const std::filesystem::path& groupFolder,
                 const std::filesystem::path& desktopEntry);

  // True for an absolute, already normal path (no ".", ".." or doubled "/")
  // whose folder, with links resolved, is one of the places above, and which
  // is not itself a folder. A path that no longer exists may be allowed.
  bool Allows(std::string_view line) const;

 private:
  std::filesystem::path install_;
  std::filesystem::path group_;
  std::filesystem::path desktopFolder_;
  std::filesystem::path desktopName_;
};

// Deletes one allowed file or link (never following it, never a folder).
// Returns false when it could not be deleted.
bool DeleteFile(const std::filesystem::path& file);

}  // namespace tarnwick::installation
