// The movies a convert command names: files as given, and the *.swf files of
// folders, with the sub-folder each was found in.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::cli {

struct MovieEntry {
  std::string path;        // the input, or the folder given joined with the path below it
  std::string sub_folder;  // the folder between the folder given and the movie ("" when none)
  std::string problem;     // set when this input cannot be converted at all
};

// Whether a file name ends in ".swf", in any case.
bool IsMovieName(std::string_view name);

// The movies of `inputs` in their order, each folder's sorted by path; with
// `recursive` a folder's sub-folders are searched too. A movie reached twice
// is taken once. An input that is neither a file nor a folder, or a folder
// that cannot be read, gives an entry with its problem.
std::vector<MovieEntry> FindMovies(std::span<const std::string> inputs, bool recursive);

// Whether the inputs make a batch: several of them, or a folder.
bool IsBatch(std::span<const std::string> inputs);

}  // namespace tarnwick::cli
