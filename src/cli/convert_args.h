// The arguments of `tarnwick-cli convert`, parsed before the movie is opened;
// what is left unset takes the movie's own values afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "conversion/conversion_options.h"

namespace tarnwick::cli {

enum class OverwritePolicy { Ask, All, None };

struct ConvertArgs {
  // The movie files and folders named, in order.
  std::vector<std::string> inputs;
  // The movie this run converts: the first input, or each movie of a batch in turn.
  std::string movie;
  bool recursive = false;            // folders give the movies of their sub-folders too
  std::optional<int> jobs;           // movies converted at a time (unset: one per core)
  std::string report;                // JSON lines, one per movie, when set
  bool skip_existing = false;        // leave out a movie whose pictures all exist
  std::optional<std::int64_t> start, end;
  std::optional<double> step;
  std::optional<int> count;
  std::optional<int> width, height;
  bool help = false;
  OverwritePolicy overwrite = OverwritePolicy::Ask;
  // Everything that does not depend on the movie.
  conversion::ConversionOptions options;
};

// Empty on success, otherwise a one-line description of what is wrong.
std::string ParseConvertArgs(std::span<const std::string> args, ConvertArgs& parsed);

// The options of a run of `movie_frames` frames of movie_width x movie_height
// pixels: unset values take the movie's, set ones are checked against it.
// Empty on success, otherwise what is wrong.
std::string ResolveConvertArgs(ConvertArgs& parsed, std::int64_t movie_frames, int movie_width,
                               int movie_height);

extern const char* const kConvertUsage;

}  // namespace tarnwick::cli
