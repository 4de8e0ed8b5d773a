/*
 * Keeps blocks of bytes in a temporary file and hands them back on request. Write creates the file
 * on first use, appends at end_ and returns the offset and size that Read needs later. Both use
 * positioned calls, so there is no shared file position and blocks can be read in any order.
 */
#include "gif/pixel_spill.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace tarnwick::gif {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

PixelSpill::PixelSpill(const std::filesystem::path& folder) : folder_(folder) {}

void PixelSpill::Open() {
  const std::filesystem::path base = folder_.empty() ? std::filesystem::temp_directory_path() : folder_;
  std::string name = (base / "tarnwick-frames-XXXXXX").string();
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) Fail("cannot create a temporary file in " + base.string());
  if (::unlink(name.c_str()) != 0) {
    // close may change errno, which Fail reports, so the unlink error is carried across it.
    const int error = errno;
    ::close(fd_);
    errno = error;
    Fail("cannot unlink " + name);
  }
}

PixelSpill::~PixelSpill() {
  if (fd_ >= 0) ::close(fd_);
}

PixelSpill::Block PixelSpill::Write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) Open();
  const Block block{end_, bytes.size()};
  std::size_t done = 0;
  // pwrite may take only part of the bytes, so the loop resumes at done; a call interrupted by a
  // signal is repeated.
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                               static_cast<off_t>(end_ + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("cannot write the temporary frame file");
    done += static_cast<std::size_t>(n);
  }
  // Moves only once the whole block is stored, so a Write after a failed one starts at the same
  // offset.
  end_ += bytes.size();
  return block;
}

std::vector<std::uint8_t> PixelSpill::Read(const Block& block) const {
  std::vector<std::uint8_t> bytes(block.size);
  std::size_t done = 0;
  while (done < block.size) {
    const ssize_t n = ::pread(fd_, bytes.data() + done, block.size - done,
                              static_cast<off_t>(block.offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("cannot read the temporary frame file");
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace tarnwick::gif
