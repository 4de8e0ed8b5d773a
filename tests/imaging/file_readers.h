// Independent readers for written pictures: ImageMagick, FFmpeg, libtiff's
// and OpenJPEG's tools, exiftool. Used by the writer tests.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "picture/picture.h"

namespace tarnwick::imaging::testing {

// A private folder removed with everything in it at the end of the scope.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The path in single quotes for a shell command.
std::string Quote(const std::filesystem::path& path);

// Runs a shell command; returns its standard output (standard error goes
// along when `with_errors`). Throws std::runtime_error on a non-zero exit.
std::string RunTool(const std::string& command, bool with_errors = false);

// The "Key: value" lines of `identify -verbose`, keys without indentation;
// the first line of a key wins.
std::map<std::string, std::string> Identify(const std::filesystem::path& file);

// The pixels of one image of the file as ImageMagick decodes them, as a
// 32-bit picture.
Picture DecodeWithImageMagick(const std::filesystem::path& file, int image = 0);

// The first image of the file as FFmpeg's decoders read it, at 24 bits;
// width and height are the picture's expected size.
Picture DecodeWithFfmpeg(const std::filesystem::path& file, int width, int height);

// Largest difference of one channel between two pictures of the same size
// (alpha only when both have it); -1 when the sizes differ.
int LargestDifference(const Picture& a, const Picture& b);

}  // namespace tarnwick::imaging::testing
