/*
 * Writes go to a hidden file beside the target, which keeps both names in one folder for the final
 * rename. The constructor claims an unused name, the caller fills stream(), and Commit puts the
 * file in place. A non-null stream_ means the temporary file is still pending, and the destructor
 * then closes and deletes it.
 */
#include "imaging/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace tarnwick::imaging {
namespace {

std::string SystemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

WriteError::WriteError(const std::filesystem::path& file, const std::string& cause)
    : std::runtime_error("Cannot write \"" + file.string() + "\": " + cause) {}

ReplacingFile::ReplacingFile(std::filesystem::path target) : target_(std::move(target)) {
  if (target_.filename().empty()) throw WriteError(target_, "no file name");
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[16];
    // The suffix takes 13 characters and a terminator, which fits the 16 bytes.
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
    std::string name(1, '.');
    name.append(target_.filename().native()).append(suffix);
    temporary_ = target_.parent_path() / name;
    // 0666 before the umask: the same rights a plainly created file gets.
    const int fd = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      // Only a name already taken is worth another random number; other errors end the attempt at
      // once.
      if (errno == EEXIST) continue;
      throw WriteError(target_, SystemError("cannot create a file in its folder"));
    }
    // A replaced file keeps its rights.
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
      ::fchmod(fd, existing.st_mode & 07777);
    }
    stream_ = ::fdopen(fd, "w+b");
    if (stream_ == nullptr) {
      // The text is built before close and unlink, which may change errno. Both calls are needed
      // here because the destructor does not run after a throwing constructor.
      const std::string cause = SystemError("cannot open a stream");
      ::close(fd);
      ::unlink(temporary_.c_str());
      throw WriteError(target_, cause);
    }
    return;
  }
  throw WriteError(target_, "no free temporary name in its folder");
}

ReplacingFile::~ReplacingFile() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    ::unlink(temporary_.c_str());
  }
}

void ReplacingFile::Commit() {
  std::FILE* stream = stream_;
  // Cleared first, so whatever happens below, the destructor leaves the file alone and a second
  // Commit reports "already closed".
  stream_ = nullptr;
  const auto fail = [&](const std::string& cause) {
    if (stream != nullptr) std::fclose(stream);
    ::unlink(temporary_.c_str());
    throw WriteError(target_, cause);
  };
  if (stream == nullptr) throw WriteError(target_, "already closed");
  if (std::fflush(stream) != 0 || std::ferror(stream)) fail(SystemError("write failed"));
  // fflush only reaches the kernel; syncing before the rename keeps the new name from pointing at
  // data not yet stored.
  if (::fsync(::fileno(stream)) != 0) fail(SystemError("sync failed"));
  const int closed = std::fclose(stream);
  // fclose gives up the stream even when it fails, so `fail` must not close it again.
  stream = nullptr;
  if (closed != 0) fail(SystemError("close failed"));
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(SystemError("cannot replace the file"));
}

}  // namespace tarnwick::imaging
