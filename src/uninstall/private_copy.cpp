/*
 * Copies the program and its log into a new temporary folder, and later deletes them by the same
 * fixed names. If a step of the copying fails, the half-filled folder is cleared before the error
 * reaches the caller.
 */
#include "uninstall/private_copy.h"

#include <unistd.h>

#include <string>

#include "install_layout/installation.h"
#include "os/temp_folder.h"

namespace tarnwick::installation {

std::filesystem::path MakePrivateCopy(const std::filesystem::path& program,
                                      const std::filesystem::path& log) {
  namespace fs = std::filesystem;
  const fs::path folder = os::MakePrivateTempFolder("tarnwick-uninstall-");
  const fs::path copy = folder / std::string(kTemporaryCopyName);
  try {
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all);
    fs::copy_file(log, folder / std::string(kLogFile), fs::copy_options::overwrite_existing);
  } catch (...) {
    // The error_code overload keeps a failed cleanup from throwing in place of the error that is
    // being passed on.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    throw;
  }
  return copy;
}

void RemovePrivateCopy(const std::filesystem::path& program) {
  if (program.filename() != kTemporaryCopyName) return;
  // The order matters: rmdir only removes an empty folder, so both files have to go first.
  const std::filesystem::path folder = program.parent_path();
  ::unlink(program.c_str());
  ::unlink((folder / std::string(kLogFile)).c_str());
  ::rmdir(folder.c_str());
}

}  // namespace tarnwick::installation
