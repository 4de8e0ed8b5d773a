// Temporary files for tests that need a path: removed with the object.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tarnwick::swf {

// Writes the given bytes to a uniquely named file in the system's temporary directory and deletes
// it on destruction; copying is disabled so that two objects can't own one file.
class TempFile {
 public:
  explicit TempFile(const std::vector<std::uint8_t>& bytes) {
    // The process id separates parallel test processes, the counter files within one process.
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("tarnwick-swf-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".swf");
    std::ofstream out(path_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ~TempFile() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace tarnwick::swf
