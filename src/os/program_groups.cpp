/*
 * Parses bracketed command strings and deletes the named sub-folders of one programs folder.
 * Connect checks and creates that folder before an object exists, so Execute can rely on an
 * absolute base path. Execute cuts out one command at a time and passes its name to DeleteGroup,
 * which resolves it through GroupFolder.
 */
#include "os/program_groups.h"

#include <string>
#include <system_error>

#include "os/xdg_folders.h"

namespace tarnwick::os {

ProgramGroupsService::ProgramGroupsService(std::filesystem::path programsFolder)
    : programs_(std::move(programsFolder)) {}

std::optional<ProgramGroupsService> ProgramGroupsService::Connect(
    std::filesystem::path programsFolder) {
  if (programsFolder.empty() || !programsFolder.is_absolute()) return std::nullopt;
  std::error_code error;
  std::filesystem::create_directories(programsFolder, error);
  if (error || !std::filesystem::is_directory(programsFolder, error)) return std::nullopt;
  return ProgramGroupsService(std::move(programsFolder));
}

std::optional<ProgramGroupsService> ProgramGroupsService::Connect() {
  return Connect(ProgramsFolder());
}

std::optional<std::filesystem::path> ProgramGroupsService::GroupFolder(
    std::string_view name) const {
  // The name must stay a single path component: "." would mean the programs folder itself, ".."
  // its parent, and a leading "/" would replace the base path.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  return programs_ / std::string(name);
}

bool ProgramGroupsService::DeleteGroup(std::string_view name) {
  const auto folder = GroupFolder(name);
  if (!folder) return false;
  // A group that does not exist is no error for remove_all, so deleting it counts as success.
  std::error_code error;
  // remove_all does not follow symbolic links: a linked group loses only the link.
  std::filesystem::remove_all(*folder, error);
  return !error;
}

bool ProgramGroupsService::Execute(std::string_view commands) {
  static constexpr std::string_view kDeleteGroup = "DeleteGroup(";
  bool ok = true;
  while (!commands.empty()) {
    // Malformed brackets end the run at once, though groups deleted by earlier commands stay
    // deleted.
    if (commands.front() != '[') return false;
    const std::size_t close = commands.find(")]");
    if (close == std::string_view::npos) return false;
    // For "[DeleteGroup(Games)]" close is 18, so command is "DeleteGroup(Games" and 20 characters
    // are consumed.
    const std::string_view command = commands.substr(1, close - 1);
    commands.remove_prefix(close + 2);
    if (command.substr(0, kDeleteGroup.size()) != kDeleteGroup) {
      ok = false;
      continue;
    }
    // DeleteGroup stands left of && so that it runs even after an earlier command failed.
    ok = DeleteGroup(command.substr(kDeleteGroup.size())) && ok;
  }
  return ok;
}

}  // namespace tarnwick::os
