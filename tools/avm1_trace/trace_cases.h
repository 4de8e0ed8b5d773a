// The ActionScript trace corpus: each case is a movie and the lines Flash
// Player traced while playing it for a number of frames or ticks.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::avm1_trace {

// Where numbers may differ from Flash's: by up to `epsilon` in lines that are
// a number (`bare_numbers`) and in the first group of each pattern.
struct Approximations {
  double epsilon = -1;  // below 0: exact output only
  bool bare_numbers = false;
  std::vector<std::string> number_patterns;
};

struct TraceCase {
  std::string name;
  std::filesystem::path folder;
  int frames = 0;  // frames shown, the first counting as 1; 0 when ticks are given
  int ticks = 0;
  double tick_ms = 0;  // 0: one frame interval
  int viewport_width = 0, viewport_height = 0;  // pixels; 0: the stage's size
  bool needs_input = false;
  Approximations approximations;
};

// The cases of a corpus folder, sorted by name; empty when it is missing.
std::vector<TraceCase> listCases(const std::filesystem::path& corpus);

// Plays a case and returns what it traced, one line each.
std::string runCase(const TraceCase& c);

// The expected output; nullopt when the case has none.
std::optional<std::string> expectedOutput(const TraceCase& c);

// Equality, line endings and a final line break aside, with numbers as
// close as `approximations` allow.
bool sameOutput(const std::string& actual, const std::string& expected, const Approximations& approximations = {});

}  // namespace tarnwick::avm1_trace
