/*
 * Turns the info.json of each case folder into Case records that runCase can play from front to
 * back. loadCases walks the two source folders, parses each file with readJson and hands the data
 * to visualCase or swfdecCase, whose metadata layouts differ: a list of images against a single
 * capture. Both build their pass conditions through checkOf. JSON errors leave as
 * std::runtime_error with the path in the message, so one unreadable file ends the whole load.
 */
#include "tools/fidelity/corpus_cases.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace tarnwick::fidelity {
namespace {

using nlohmann::json;

json readJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  // Syntax errors are rethrown with the path, because the library's own message does not name the
  // file.
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    throw std::runtime_error(path.string() + ": " + e.what());
  }
}

swf::render::Quality qualityOf(const json& value) {
  swf::render::Quality q = swf::render::Quality::High;
  if (value.is_string()) swf::render::parseQuality(value.get<std::string>(), q);
  return q;
}

// A missing tolerance or outlier count is 0.
Check checkOf(const json& j) {
  Check c;
  // Only a JSON number counts: the string "3" leaves 0, and a fraction is cut, so 2.7 becomes 2.
  if (j.contains("tolerance") && j["tolerance"].is_number()) c.tolerance = j["tolerance"].get<int>();
  if (j.contains("max_outliers") && j["max_outliers"].is_number()) c.max_outliers = j["max_outliers"].get<int>();
  return c;
}

Case visualCase(const std::filesystem::path& dir, const json& info) {
  Case c;
  c.name = dir.filename().string();
  c.source = "visual";
  c.movie = dir / "movie.swf";
  c.script_free = info.value("script", "") != "avm1";
  const swf::render::Quality quality = qualityOf(info["run"]["stage_quality"]);
  for (const json& image : info["images"]) {
    Reference r;
    r.image = dir / image["file"].get<std::string>();
    // Frame 1 needs no tick, so frame 10 gives 9; a frame of 0 is held at 0 instead of going
    // negative.
    r.ticks = std::max(0, image["frame"].get<int>() - 1);
    r.width = image["png_size_px"][0].get<int>();
    r.height = image["png_size_px"][1].get<int>();
    r.quality = quality;
    const json& checks = image["checks"];
    // An empty or absent list falls back to the image's own fields, so a reference ends up with at
    // least one check, if only 0 and 0.
    if (checks.is_array() && !checks.empty()) {
      for (const json& check : checks) r.checks.push_back(checkOf(check));
    } else {
      r.checks.push_back(checkOf(image));
    }
    c.references.push_back(std::move(r));
  }
  return c;
}

// Flash's own screenshot where the case has one, else the reference.
Case swfdecCase(const std::filesystem::path& dir, const json& info) {
  Case c;
  c.name = dir.filename().string();
  c.source = "swfdec";
  c.movie = dir / "movie.swf";
  c.script_free = info["flags"].value("script_free", false);
  const json& capture = info["capture"];
  Reference r;
  r.image = std::filesystem::exists(dir / "expected.org.png") ? dir / "expected.org.png" : dir / "expected.png";
  r.ticks = capture["advances"].get<int>();
  r.width = capture["size"][0].get<int>();
  r.height = capture["size"][1].get<int>();
  r.checks.push_back(checkOf(capture));
  c.references.push_back(std::move(r));
  return c;
}

}  // namespace

std::vector<Case> loadCases(const std::filesystem::path& corpus) {
  std::vector<Case> cases;
  for (const char* source : {"visual", "swfdec"}) {
    const std::filesystem::path folder = corpus / source;
    if (!std::filesystem::is_directory(folder)) continue;
    std::vector<std::filesystem::path> dirs;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.is_directory() && std::filesystem::exists(entry.path() / "info.json")) dirs.push_back(entry.path());
    }
    // directory_iterator promises no order; sorting keeps the cases in the same order from run to
    // run.
    std::sort(dirs.begin(), dirs.end());
    for (const auto& dir : dirs) {
      // Outside the try because readJson already puts the path in its errors; the catch below
      // serves values of the wrong type.
      const json info = readJson(dir / "info.json");
      try {
        Case c = std::string(source) == "visual" ? visualCase(dir, info) : swfdecCase(dir, info);
        // runCase can only tick forward, so ticks of 9, 0, 4 must become 0, 4, 9. Equal ticks keep
        // their metadata order.
        std::stable_sort(c.references.begin(), c.references.end(),
                         [](const Reference& a, const Reference& b) { return a.ticks < b.ticks; });
        if (!c.references.empty()) cases.push_back(std::move(c));
      } catch (const json::exception& e) {
        throw std::runtime_error((dir / "info.json").string() + ": " + e.what());
      }
    }
  }
  return cases;
}

}  // namespace tarnwick::fidelity
