/*
 * Walks a proc-style folder and turns its process sub-folders into program names.
 * RunningProgramNames filters the entries by folder name, and ProgramName tries up to three
 * sources in turn until one is usable. Names are neither sorted nor made unique, so a program
 * running twice appears twice.
 */
#include "os/process_list.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace tarnwick::os {
namespace {

bool IsProcessFolderName(const std::string& name) {
  // Process folders are named by their numeric id: "123" passes, "self" does not.
  return !name.empty() && std::all_of(name.begin(), name.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string FirstLine(const std::filesystem::path& file, char delimiter) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line, delimiter);
  return line;
}

std::string ProgramName(const std::filesystem::path& process) {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink(process / "exe", error);
  if (!error && !exe.empty()) {
    // A replaced executable reads as "/path/name (deleted)".
    std::string name = exe.filename().string();
    static constexpr std::string_view kDeleted = " (deleted)";
    if (name.ends_with(kDeleted)) name.resize(name.size() - kDeleted.size());
    return name;
  }
  // Arguments in cmdline are separated by NUL, so reading up to the first one yields
  // "/usr/bin/app", which becomes "app".
  const std::string argument = FirstLine(process / "cmdline", '\0');
  if (!argument.empty()) return std::filesystem::path(argument).filename().string();
  return FirstLine(process / "comm", '\n');
}

}  // namespace

std::vector<std::string> RunningProgramNames(const std::filesystem::path& procFolder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(procFolder, error)) {
    if (!IsProcessFolderName(entry.path().filename().string())) continue;
    std::string name = ProgramName(entry.path());
    // A process that ended meanwhile can leave all three sources unreadable, which gives an empty
    // name.
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace tarnwick::os
