// The reference cases of the corpus folders "visual" and "swfdec": which
// movie, after how many ticks, at what size and quality, compared how.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "swf/render/render.h"

namespace tarnwick::fidelity {

// Passes when at most `max_outliers` channel values (R, G, B, A) differ by
// more than `tolerance`.
struct Check {
  int tolerance = 0;
  int max_outliers = 0;
};

struct Reference {
  std::filesystem::path image;
  int ticks = 0;  // ticks of free playback from loading
  int width = 0;
  int height = 0;
  swf::render::Quality quality = swf::render::Quality::High;
  std::vector<Check> checks;  // all must pass
};

struct Case {
  std::string name;    // folder name
  std::string source;  // "visual" or "swfdec"
  std::filesystem::path movie;
  bool script_free = false;
  std::vector<Reference> references;  // by ticks, ascending
};

// Reads `corpus/visual/*/info.json` and `corpus/swfdec/*/info.json`; folders
// without metadata or images are left out. Throws std::runtime_error for
// metadata it cannot read.
std::vector<Case> loadCases(const std::filesystem::path& corpus);

}  // namespace tarnwick::fidelity
