/*
 * Builds a name pattern below the temporary folder and lets mkdtemp create the folder.
 */
#include "os/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace tarnwick::os {

std::filesystem::path MakePrivateTempFolder(std::string_view prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = (base != nullptr && base[0] == '/') ? base : "/tmp";
  pattern.append("/").append(prefix).append("XXXXXX");
  // mkdtemp overwrites the six X characters in place, so afterwards pattern holds the real folder
  // name.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(),
                            "cannot create a temporary folder " + pattern);
  }
  return pattern;
}

}  // namespace tarnwick::os
