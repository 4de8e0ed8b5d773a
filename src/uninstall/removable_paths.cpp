/*
 * Decides which log lines may be deleted and does the deleting. The constructor resolves the
 * permitted folders once; Allows resolves each line's folder the same way, so that both sides
 * compare as real locations.
 */
#include "uninstall/removable_paths.h"

#include <unistd.h>

#include <system_error>

namespace tarnwick::installation {
namespace {

// The folder with every link of its existing part resolved.
std::filesystem::path Resolved(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
  // A folder that cannot be resolved is still compared, by its cleaned-up spelling.
  return error ? folder.lexically_normal() : resolved;
}

}  // namespace

RemovablePaths::RemovablePaths(const std::filesystem::path& installFolder,
                               const std::filesystem::path& groupFolder,
                               const std::filesystem::path& desktopEntry)
    : install_(Resolved(installFolder)),
      group_(Resolved(groupFolder)),
      desktopFolder_(Resolved(desktopEntry.parent_path())),
      desktopName_(desktopEntry.filename()) {}

bool RemovablePaths::Allows(std::string_view line) const {
  // A NUL would end the name early in unlink, which would then act on a different path from the
  // one checked here.
  if (line.empty() || line.front() != '/' || line.find('\0') != std::string_view::npos) {
    return false;
  }
  const std::filesystem::path path(line);
  const std::filesystem::path name = path.filename();
  if (name.empty() || name == "." || name == ".." || path.lexically_normal() != path) return false;

  // Only the parent is resolved, so a link is judged by where it lies and not by its target.
  const std::filesystem::path folder = Resolved(path.parent_path());
  const bool placed =
      folder == install_ || folder == group_ || (folder == desktopFolder_ && name == desktopName_);
  if (!placed) return false;
  std::error_code error;
  // symlink_status does not follow a final link, so a link to a folder counts as a link and may
  // go.
  return !std::filesystem::is_directory(std::filesystem::symlink_status(path, error));
}

bool DeleteFile(const std::filesystem::path& file) { return ::unlink(file.c_str()) == 0; }

}  // namespace tarnwick::installation
