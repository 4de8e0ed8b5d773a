// The programs that run on the machine.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarnwick::os {

// The executable file name (without folder) of every process listed in
// `procFolder`: the target of its "exe" link, or when that cannot be read
// (processes of other users) the first word of its command line, else its
// short "comm" name. Processes that end while being read are left out.
std::vector<std::string> RunningProgramNames(const std::filesystem::path& procFolder = "/proc");

}  // namespace tarnwick::os
