/*
 * Runs command line tools through the shell and turns their output into text fields or pictures,
 * so that written files can be checked by independent decoders. RunTool collects the output and
 * throws on failure; Identify and both decoders build on it and pass their paths through Quote.
 * The decoders request raw pixels without a header, check the byte count against the size and
 * reorder the channels to the blue-first layout of Picture. LargestDifference can then compare
 * such a result with another picture.
 */
#include "file_readers.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace tarnwick::imaging::testing {
namespace {

}  // namespace

// The shell expands nothing inside single quotes, so spaces, dollar signs and the brackets
// DecodeWithImageMagick adds reach the tool unchanged.
std::string Quote(const std::filesystem::path& p) { return std::string(1, '\'').append(p.string()).append(1, '\''); }

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-imaging-XXXXXX").string();
  // mkdtemp writes the final name into pattern. If it fails, the exception leaves the constructor
  // and the destructor does not run, so nothing is removed.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Gives the owner full rights again in case a test took them away, as entries cannot be deleted
  // from a folder without write permission. Errors are dropped because a destructor must not
  // throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string RunTool(const std::string& command, bool with_errors) {
  // The redirection goes at the end, so in a pipeline it applies to the last command only.
  const std::string full = command + (with_errors ? " 2>&1" : " 2>/dev/null");
  std::FILE* pipe = popen(full.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error(std::string("cannot run ").append(command));
  std::string out;
  // The output may be binary pixels, so it is appended by length and keeps its zero bytes.
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  // This is a wait status, not the plain exit code: a tool that exits with 1 shows up as 256 in
  // the message.
  const int status = pclose(pipe);
  if (status != 0) throw std::runtime_error(command + " failed (" + std::to_string(status) + "): " + out);
  return out;
}

std::map<std::string, std::string> Identify(const std::filesystem::path& file) {
  std::istringstream lines(RunTool(std::string("/usr/bin/identify -verbose ") + Quote(file)));
  std::map<std::string, std::string> fields;
  for (std::string line; std::getline(lines, line);) {
    const auto start = line.find_first_not_of(' ');
    // "  Depth: 8-bit" gives the key "Depth" and the value "8-bit". A heading that ends in a colon
    // has no ": " and is skipped, as is a blank line.
    const auto colon = line.find(": ", start);
    if (start == std::string::npos || colon == std::string::npos) continue;
    fields.emplace(line.substr(start, colon - start), line.substr(colon + 2));
  }
  return fields;
}

Picture DecodeWithImageMagick(const std::filesystem::path& file, int image) {
  const std::string which = Quote(std::string(file.string()).append("[").append(std::to_string(image)).append("]"));
  const std::string size = RunTool(std::string("/usr/bin/identify -format '%w %h' ") + which);
  int width = 0, height = 0;
  std::istringstream(size) >> width >> height;
  // Raw RGBA carries no size, hence the separate query above. Depth 8 makes every pixel four
  // bytes.
  const std::string rgba = RunTool(std::string("/usr/bin/convert ") + which + " -depth 8 -alpha on rgba:-");
  if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    throw std::runtime_error("unexpected pixel data size from " + file.string());
  }
  Picture p(width, height, 32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
      auto* px = &p.row(y)[4 * static_cast<std::size_t>(x)];
      // Red and blue change places: the tool writes red first, Picture stores blue first.
      px[0] = static_cast<std::uint8_t>(rgba[i + 2]);
      px[1] = static_cast<std::uint8_t>(rgba[i + 1]);
      px[2] = static_cast<std::uint8_t>(rgba[i]);
      px[3] = static_cast<std::uint8_t>(rgba[i + 3]);
    }
  }
  return p;
}

Picture DecodeWithFfmpeg(const std::filesystem::path& file, int width, int height) {
  const std::string rgb =
      RunTool(std::string("ffmpeg -v error -i ") + Quote(file) + " -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
  // The raw stream does not tell its size, so the byte count is the check: 4 by 3 pixels must give
  // 36 bytes.
  if (rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
    throw std::runtime_error("unexpected pixel data size from ffmpeg for " + file.string());
  }
  Picture p(width, height, 24);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
      auto* px = &p.row(y)[3 * static_cast<std::size_t>(x)];
      px[0] = static_cast<std::uint8_t>(rgb[i + 2]);
      px[1] = static_cast<std::uint8_t>(rgb[i + 1]);
      px[2] = static_cast<std::uint8_t>(rgb[i]);
    }
  }
  return p;
}

int LargestDifference(const Picture& a, const Picture& b) {
  // -1 lies below any tolerance, so a caller that tests only an upper limit must rule it out as
  // well.
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  const bool alpha = a.bitsPerPixel() == 32 && b.bitsPerPixel() == 32;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const Rgb ca = a.colorAt(x, y), cb = b.colorAt(x, y);
      largest = std::max({largest, std::abs(ca.r - cb.r), std::abs(ca.g - cb.g), std::abs(ca.b - cb.b)});
      // Rgb has no alpha, so it is read from the fourth byte of the pixel.
      if (alpha) largest = std::max(largest, std::abs(a.row(y)[4 * static_cast<std::size_t>(x) + 3] -
                                                      b.row(y)[4 * static_cast<std::size_t>(x) + 3]));
    }
  }
  return largest;
}

}  // namespace tarnwick::imaging::testing
