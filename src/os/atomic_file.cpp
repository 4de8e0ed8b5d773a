/*
 * Replaces a file by writing a temporary one beside it and renaming that over the target.
 * TemporaryFile cleans up on every early exit, until commit is called after the rename.
 */
#include "os/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace tarnwick::os {
namespace {

[[noreturn]] void Fail(int error, const std::string& what, const std::filesystem::path& file) {
  throw std::system_error(error, std::generic_category(), what + " " + file.string());
}

// Closes and removes the temporary file unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target) {
    std::string hidden = ".";
    hidden.append(target.filename().string()).append(".XXXXXX");
    // The same folder means the same file system as a rule, which rename requires.
    name_ = (target.parent_path() / hidden).string();
    // Replaces the X characters inside name_ itself, which then holds the real name.
    fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
    if (fd_ < 0) Fail(errno, "cannot create a temporary file for", target);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(name_.c_str());
  }

  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  int close() {
    const int result = ::close(fd_);
    // Cleared even when close fails, so the destructor does not close the number a second time.
    fd_ = -1;
    return result;
  }
  void commit() { committed_ = true; }

 private:
  std::string name_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace

void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::filesystem::perms permissions) {
  if (target.filename().empty()) Fail(EINVAL, "not a file name:", target);
  TemporaryFile file(target);
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(file.fd(), data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(errno, "cannot write", target);
    }
    // write may take fewer bytes than asked; the loop goes on with the rest.
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  // mkostemp creates the file readable by its owner only.
  if (::fchmod(file.fd(), static_cast<mode_t>(permissions)) != 0) {
    Fail(errno, "cannot set the permissions of", target);
  }
  // Flushed before the rename, so that a crash should not leave the new name with incomplete
  // contents.
  if (::fsync(file.fd()) != 0) Fail(errno, "cannot flush", target);
  if (file.close() != 0) Fail(errno, "cannot write", target);
  if (::rename(file.name().c_str(), target.c_str()) != 0) Fail(errno, "cannot replace", target);
  file.commit();
}

}  // namespace tarnwick::os
