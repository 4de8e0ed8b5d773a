// A file written under a temporary name in the target's folder and renamed
// over the target only when complete, so a failed write never destroys what
// was there.
#pragma once

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace tarnwick::imaging {

// A still picture could not be written; the message names the file and the cause.
class WriteError : public std::runtime_error {
 public:
  WriteError(const std::filesystem::path& file, const std::string& cause);
};

class ReplacingFile {
 public:
  // Creates the temporary file. Throws WriteError when it cannot.
  explicit ReplacingFile(std::filesystem::path target);
  ~ReplacingFile();  // removes the temporary file unless committed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  std::FILE* stream() const { return stream_; }
  // Flushes, syncs and closes the temporary file and renames it over the
  // target. Throws WriteError when any of that fails.
  void Commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::FILE* stream_ = nullptr;
};

}  // namespace tarnwick::imaging
