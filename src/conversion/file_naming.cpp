/*
 * Builds output names by plain string work on "/" and ".", without touching the disk. The folder
 * helpers return text that ends in a slash, so OutputFileName can join folder, base and number
 * directly.
 */
#include "conversion/file_naming.h"

#include <string>

namespace tarnwick::conversion {
namespace {

std::string WithTrailingSlash(std::string folder) {
  // An empty folder would become "/"; a run rejects an empty chosen folder before it gets here.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

int DigitCount(int n) {
  int digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

}  // namespace

std::string DestinationFolder(const ConversionOptions& options) {
  if (options.destination == Destination::Folder) return WithTrailingSlash(options.folder);
  const auto slash = options.movie_path.rfind('/');
  return slash == std::string::npos ? std::string() : options.movie_path.substr(0, slash + 1);
}

std::string MovieBaseName(std::string_view movie_path) {
  // The folder goes first, so that a dot in it is not taken for the extension: "/a.b/clip" gives
  // "clip".
  const auto slash = movie_path.rfind('/');
  if (slash != std::string_view::npos) movie_path.remove_prefix(slash + 1);
  const auto dot = movie_path.rfind('.');
  return std::string(dot == std::string_view::npos ? movie_path : movie_path.substr(0, dot));
}

std::string OutputFileName(std::string_view folder, std::string_view base, OutputFormat format,
                           int index, int count) {
  std::string name(folder);
  name += base;
  if (format != OutputFormat::AnimatedGif) {
    const std::string digits = std::to_string(index);
    // Equal widths keep the names in order when sorted as text: with 30 pictures index 5 becomes
    // "05".
    const int width = DigitCount(count);
    if (static_cast<int>(digits.size()) < width) name.append(width - digits.size(), '0');
    name += digits;
  }
  name += '.';
  name += OutputExtension(format);
  return name;
}

std::string FolderOf(std::string_view file_name) {
  const auto slash = file_name.rfind('/');
  if (slash == std::string_view::npos) return "./";
  return std::string(file_name.substr(0, slash + 1));
}

}  // namespace tarnwick::conversion
