// The program-groups service: runs group commands of the form
// "[DeleteGroup(Name)]" on the folders of the user's application menu, where
// a group is a sub-folder of the programs folder holding desktop entries.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tarnwick::os {

class ProgramGroupsService {
 public:
  // Opens the service on `programsFolder` (creating it when missing).
  // Returns nullopt when the folder is unknown or cannot be a folder.
  static std::optional<ProgramGroupsService> Connect(std::filesystem::path programsFolder);
  // The same on ProgramsFolder().
  static std::optional<ProgramGroupsService> Connect();

  // Runs one or more bracketed commands. Returns false when a command is not
  // understood, names no valid group or fails; later commands still run.
  bool Execute(std::string_view commands);

  // The folder of a group; nullopt for an empty name, ".", ".." or one with "/".
  std::optional<std::filesystem::path> GroupFolder(std::string_view name) const;

 private:
  explicit ProgramGroupsService(std::filesystem::path programsFolder);
  bool DeleteGroup(std::string_view name);

  std::filesystem::path programs_;
};

}  // namespace tarnwick::os
