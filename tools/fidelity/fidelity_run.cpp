/*
 * Plays each case once and judges all its references along the way, then condenses the results
 * into pass rates. runCase loads the movie, ticks the player up to each reference in turn,
 * renders, and lets compare() decide; failures gather in one CaseResult and can also produce pixel
 * lists and difference pictures. summarize counts those results and printSummary prints the
 * counts. The results point back at their cases, so the vector of cases must outlive them
 * unchanged.
 */
#include "tools/fidelity/fidelity_run.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "cli/png_file.h"
#include "swf/player.h"

namespace tarnwick::fidelity {
namespace {

std::string describe(const Reference& r, const Comparison& c) {
  char text[160];
  // snprintf cuts the text at 159 characters, so a very long file name costs the end of the
  // message. The cast is there because int64_t is not long long on every platform.
  std::snprintf(text, sizeof text, "%s (tick %d): %s, %lld pixels beyond %d, largest difference %d",
                r.image.filename().c_str(), r.ticks, c.strict ? "strict ok" : "strict fails",
                static_cast<long long>(c.far_pixels), kNearTolerance, c.max_difference);
  return text;
}

}  // namespace

CaseResult runCase(const Case& c, const std::optional<std::filesystem::path>& diff_dir, int pixel_limit,
                   std::ostream* pixel_log) {
  CaseResult result;
  result.c = &c;
  result.strict = result.near = true;
  swf::Player player;
  player.SetMovie(c.movie.string());
  // A movie that does not load fails just its own case, while an unreadable reference picture
  // throws and leaves runCase without a result.
  if (player.ReadyState() != swf::Player::kReadyStateComplete) {
    result.strict = result.near = false;
    result.failure = "not loaded: " + player.LoadError();
    return result;
  }
  swf::render::Renderer renderer;
  int ticks = 0;
  for (std::size_t i = 0; i < c.references.size(); ++i) {
    const Reference& r = c.references[i];
    // The count carries over between references: with ticks 0, 4 and 9 the loop runs 0, 4 and 5
    // times. A descending order would render too late a state.
    for (; ticks < r.ticks; ++ticks) player.Tick();
    Picture expected, actual;
    std::string error;
    if (!cli::readPng(r.image, expected, error)) throw std::runtime_error(error);
    renderer.render(player, actual, r.width, r.height, {r.quality, swf::render::PixelFormat::Bgra32});
    const Comparison cmp = compare(expected, actual, r.checks);
    if (cmp.strict && cmp.near) continue;
    // The first failure is kept, except that the first near failure replaces an earlier
    // strict-only one. This must run before result.near is updated below, or that replacement
    // would never happen.
    if (result.failure.empty() || (result.near && !cmp.near)) result.failure = describe(r, cmp);
    result.strict = result.strict && cmp.strict;
    result.near = result.near && cmp.near;
    if (pixel_limit > 0 && pixel_log) {
      // Starts at the near tolerance and can only drop: checks of 2 and 40 list pixels beyond 2, a
      // lone 40 lists those beyond 16.
      int tolerance = kNearTolerance;
      for (const Check& check : r.checks) tolerance = std::min(tolerance, check.tolerance);
      *pixel_log << c.name << " " << r.image.filename().string() << ":\n";
      for (const std::string& line : differingPixels(expected, actual, tolerance, pixel_limit)) {
        *pixel_log << "  " << line << "\n";
      }
    }
    if (diff_dir) {
      std::filesystem::create_directories(*diff_dir);
      // The number is the position after sorting by ticks, from 0, not the order in the metadata.
      const auto path = *diff_dir / (c.name + "." + std::to_string(i) + ".png");
      if (!cli::writePng(path, sideBySide(expected, actual), error)) throw std::runtime_error(error);
    }
  }
  return result;
}

Summary summarize(const std::vector<CaseResult>& results) {
  Summary s;
  for (const CaseResult& r : results) {
    // A script-free case counts in both groups; for others the second pointer is null and skipped.
    for (Rates* rates : {&s.all, r.c->script_free ? &s.script_free : nullptr}) {
      if (!rates) continue;
      ++rates->cases;
      rates->strict += r.strict;
      rates->near += r.near;
    }
  }
  return s;
}

void printSummary(const Summary& s, std::ostream& out) {
  char line[160];
  for (const auto& [label, rates] : {std::pair<const char*, const Rates&>{"all cases", s.all},
                                     std::pair<const char*, const Rates&>{"script-free", s.script_free}}) {
    std::snprintf(line, sizeof line, "%-12s %4d cases  near %5.1f %% (%d)  strict %5.1f %% (%d)\n", label,
                  rates.cases, rates.nearRate(), rates.near, rates.strictRate(), rates.strict);
    out << line;
  }
}

}  // namespace tarnwick::fidelity
