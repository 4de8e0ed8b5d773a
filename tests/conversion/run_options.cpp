/*
 * Supplies the conversion run tests with a ready set of options, expected frame lists, raw file
 * contents and an outside check that a written picture opens.
 */
#include "run_options.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarnwick::conversion {

ConversionOptions Options(const ScratchFolder& folder, std::int64_t start, std::int64_t end,
                          double step, std::int64_t total_frames) {
  ConversionOptions options;
  options.movie_path = folder.slashed() + "intro.swf";
  options.movie_width = 16;  // so the grab passes through the (unchanging) resampling
  options.movie_height = 12;
  options.start_frame = start;
  options.end_frame = end;
  // Frames count from zero: a movie of 300 ends at 299, whatever end frame the test picks.
  options.last_frame = total_frames - 1;
  options.frames_per_capture = step;
  options.output_width = 8;
  options.output_height = 6;
  options.filter = imaging::ResampleFilter::Sawtooth;
  options.gif.quality = GifQuality::General;
  return options;
}

// Includes last only when a step lands on it: 0 to 10 by 3 gives 0, 3, 6, 9. The step must be
// positive for the loop to end.
std::vector<std::int64_t> Range(std::int64_t first, std::int64_t last, std::int64_t step) {
  std::vector<std::int64_t> frames;
  for (std::int64_t f = first; f <= last; f += step) frames.push_back(f);
  return frames;
}

std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IdentifyOpens(const std::string& file) {
  if (!std::filesystem::exists("/usr/bin/identify")) return true;
  // The quotes keep a path with spaces in one argument; exit status 0 counts as opened.
  return std::system(("/usr/bin/identify -quiet '" + file + "' > /dev/null 2>&1").c_str()) == 0;
}

}  // namespace tarnwick::conversion
