// A shape's edge records turned into what Cairo draws: for every style
// group, one closed path per fill style and one open path per line style,
// in shape coordinates (twips).
#pragma once

#include <cairo.h>

#include <cstddef>
#include <vector>

#include "swf/shape.h"

namespace tarnwick::swf::render {

// Path elements in the layout cairo_append_path() takes.
struct PathData {
  std::vector<cairo_path_data_t> data;

  bool empty() const { return data.empty(); }
  // Appends the path to the current one of `cr`, under its current matrix.
  void appendTo(cairo_t* cr) const;
};

struct StyledPath {
  std::size_t style = 0;  // index into ShapeGeometry::fills or ::lines
  PathData path;
};

// Fills of one style group are drawn first, then its lines; groups follow
// each other in the order of the records.
struct StyleGroup {
  std::vector<StyledPath> fills;
  std::vector<StyledPath> lines;
};

struct ShapeGeometry {
  std::vector<FillStyle> fills;  // the styles of every group, in one array
  std::vector<LineStyle> lines;
  std::vector<StyleGroup> groups;
  bool winding = false;  // non-zero fill rule instead of even-odd
};

// Builds the geometry of a shape's records with the given initial styles.
// Style indexes that point past their array are treated as 0 (no style).
ShapeGeometry buildGeometry(const ShapeStyles& styles, const std::vector<ShapeRecord>& records,
                            bool winding);
// A glyph: every edge that has a fill on either side belongs to fill 0.
ShapeGeometry buildGlyphGeometry(const std::vector<ShapeRecord>& records);

}  // namespace tarnwick::swf::render
