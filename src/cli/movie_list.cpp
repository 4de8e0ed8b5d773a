/*
 * Turns the inputs of a command into one flat list of movies. FindMovies tries each input as a
 * folder, then as a regular file, and has AddFolder expand the folders; an input that cannot be
 * used stays in the list as an entry with its problem text. A second pass drops repeats, so the
 * first appearance sets the order.
 */
#include "cli/movie_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace tarnwick::cli {
namespace {

namespace fs = std::filesystem;

// The movies found in `folder`, sorted by their path below it.
void AddFolder(const std::string& folder, bool recursive, std::vector<MovieEntry>& movies) {
  std::vector<fs::path> found;
  std::error_code error;
  const auto consider = [&](const fs::directory_entry& entry) {
    std::error_code ignored;
    if (IsMovieName(entry.path().filename().string()) && entry.is_regular_file(ignored)) {
      found.push_back(entry.path().lexically_relative(folder));
    }
  };
  if (recursive) {
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) consider(*it);
  } else {
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) consider(*it);
  }
  // An error partway through the walk ends here too: the movies found so far are dropped and the
  // folder gives this single entry.
  if (error) {
    movies.push_back({folder, {}, "cannot read the folder: " + error.message()});
    return;
  }
  std::sort(found.begin(), found.end());
  for (const fs::path& relative : found) {
    // With the folder "in" and the relative path "a/b.swf", the entry gets the path "in/a/b.swf"
    // and the sub-folder "a".
    movies.push_back({(fs::path(folder) / relative).string(), relative.parent_path().string(), {}});
  }
}

}  // namespace

bool IsMovieName(std::string_view name) {
  if (name.size() <= 4) return false;
  std::string extension(name.substr(name.size() - 4));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".swf";
}

std::vector<MovieEntry> FindMovies(std::span<const std::string> inputs, bool recursive) {
  std::vector<MovieEntry> found;
  for (const std::string& input : inputs) {
    std::error_code error;
    if (fs::is_directory(input, error)) {
      AddFolder(input, recursive, found);
    } else if (fs::is_regular_file(input, error)) {
      found.push_back({input, {}, {}});
    } else {
      found.push_back({input, {}, "no such movie file or folder"});
    }
  }
  // The same file reached twice would have two runs writing the same pictures.
  std::vector<MovieEntry> movies;
  std::set<fs::path> seen;
  for (MovieEntry& entry : found) {
    std::error_code error;
    // Entries with a problem, and paths that cannot be resolved, get an empty key and are kept
    // without comparison. Otherwise "a.swf" and "./a.swf" share one key.
    const fs::path key = entry.problem.empty() ? fs::weakly_canonical(entry.path, error) : fs::path();
    if (!key.empty() && !seen.insert(key).second) continue;
    movies.push_back(std::move(entry));
  }
  return movies;
}

bool IsBatch(std::span<const std::string> inputs) {
  std::error_code error;
  // The size is tested first, so front() is not reached on an empty list.
  return inputs.size() != 1 || fs::is_directory(inputs.front(), error);
}

}  // namespace tarnwick::cli
