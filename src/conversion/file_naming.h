// Names of the files a conversion writes.
#pragma once

#include <string>
#include <string_view>

#include "conversion/conversion_options.h"

namespace tarnwick::conversion {

// The destination folder, ending in "/": the movie's folder (empty for a
// movie path without one, meaning the working folder) or the chosen folder.
std::string DestinationFolder(const ConversionOptions& options);

// The movie's file name without its folder and without everything from its
// last "." on.
std::string MovieBaseName(std::string_view movie_path);

// Name of picture `index` of `count`: folder + base + "." + extension for the
// animated GIF; otherwise the index, padded with zeros to the number of digits
// of `count`, goes before the dot.
std::string OutputFileName(std::string_view folder, std::string_view base, OutputFormat format,
                           int index, int count);

// The folder part of a file name, ending in "/"; "./" when it has none.
std::string FolderOf(std::string_view file_name);

}  // namespace tarnwick::conversion
