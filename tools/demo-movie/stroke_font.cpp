/*
 * Draws text as line segments instead of font outlines. A table maps characters to polylines in
 * grid units, and addStrokeText scales and shifts them and appends them to a Path, one move per
 * polyline followed by its lines. The caller's line style determines how thick the letters look.
 */
#include "stroke_font.h"

#include <map>
#include <utility>
#include <vector>

namespace tarnwick::demo {
namespace {

using Polyline = std::vector<std::pair<double, double>>;

const std::map<char, std::vector<Polyline>>& Glyphs() {
  // Built on the first call and shared by later ones. y runs downwards, from 0 at the top to 6 at
  // the baseline. A polyline needs at least one point, since the drawing loop reads its first
  // unconditionally.
  static const std::map<char, std::vector<Polyline>> glyphs = {
      {'A', {{{0, 6}, {2, 0}, {4, 6}}, {{0.8, 3.9}, {3.2, 3.9}}}},
      {'C', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}}},
      {'D', {{{0, 0}, {0, 6}, {2.5, 6}, {4, 4.5}, {4, 1.5}, {2.5, 0}, {0, 0}}}},
      {'E', {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
      {'F', {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}},
      {'G', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3.5}, {2.5, 3.5}}}},
      {'I', {{{2, 0}, {2, 6}}, {{1, 0}, {3, 0}}, {{1, 6}, {3, 6}}}},
      {'K', {{{0, 0}, {0, 6}}, {{4, 0}, {0, 4}}, {{1.5, 2.6}, {4, 6}}}},
      {'M', {{{0, 6}, {0, 0}, {2, 3.5}, {4, 0}, {4, 6}}}},
      {'N', {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
      {'O', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
      {'R', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}}},
      {'S', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
      {'T', {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
      {'W', {{{0, 0}, {1, 6}, {2, 2}, {3, 6}, {4, 0}}}},
  };
  return glyphs;
}

}  // namespace

void addStrokeText(Path& path, std::string_view text, double x, double y, double unit, int stroke) {
  for (char letter : text) {
    if (const auto it = Glyphs().find(letter); it != Glyphs().end()) {
      for (const Polyline& line : it->second) {
        // Fill 0 leaves the letters unfilled. For a T at the origin with unit 90, the bar runs
        // from (0, 0) to (360, 0) and the stem from (180, 0) to (180, 540).
        path.moveTo(x + line[0].first * unit, y + line[0].second * unit, 0, stroke);
        for (std::size_t i = 1; i < line.size(); ++i) path.lineTo(x + line[i].first * unit, y + line[i].second * unit);
      }
    }
    // Advancing outside the lookup is what leaves the gap for characters without a glyph.
    x += 6 * unit;
  }
}

}  // namespace tarnwick::demo
