// A private temporary file that holds blocks of bytes out of memory. The file
// is unlinked as soon as it is created, so it disappears on every way out
// (normal end, exception, crash) once its descriptor is closed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace tarnwick::gif {

class PixelSpill {
 public:
  struct Block {
    std::uint64_t offset = 0;
    std::size_t size = 0;
  };

  // The file is made in `folder` (the system's temporary folder when empty)
  // at the first Write, so that a folder that cannot take it fails that call.
  explicit PixelSpill(const std::filesystem::path& folder = {});
  ~PixelSpill();
  PixelSpill(const PixelSpill&) = delete;
  PixelSpill& operator=(const PixelSpill&) = delete;

  Block Write(std::span<const std::uint8_t> bytes);
  std::vector<std::uint8_t> Read(const Block& block) const;

 private:
  void Open();

  std::filesystem::path folder_;
  int fd_ = -1;
  std::uint64_t end_ = 0;
};

}  // namespace tarnwick::gif
