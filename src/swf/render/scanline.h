// A scanline rasteriser for outlines of straight edges in device pixels:
// points are held in 1/256 pixel, as a graphics card holds vertices, and
// without anti-aliasing a pixel is inside when its centre is (found
// exactly, ties to left and top edges); with it, a pixel is covered by the
// share of its 4 x 4 samples inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tarnwick::swf::render {

// A box of whole pixels: x0 <= x < x1, y0 <= y < y1.
struct CoveredBox {
  int x0, y0, x1, y1;
};

// The pixels an outline covers, as boxes that do not overlap: rows with the
// same spans one above the other share a box.
struct Coverage {
  std::vector<CoveredBox> boxes;

  bool empty() const { return boxes.empty(); }
  bool covers(int x, int y) const;
};

class ScanlineRasterizer {
 public:
  void reset();
  // Points in device pixels; every contour is closed by the rasteriser.
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void close();

  // The pixels the outline covers without anti-aliasing into `out`,
  // clipped to 0..clip_width x 0..clip_height; false when there are none.
  bool fillAliased(bool winding, int clip_width, int clip_height, Coverage& out);

  // Whether every edge runs upright along pixel boundaries, so that each
  // pixel is covered wholly or not at all.
  bool onWholePixels() const;

  // The pixels of an outline on whole pixels (see onWholePixels), the same
  // as fillAliased gives, found band by band between the rows where edges
  // end instead of row by row.
  bool fillUpright(bool winding, int clip_width, int clip_height, Coverage& out);

  // Anti-aliased coverage: how many of 4 x 4 samples per pixel (at 1/8,
  // 3/8, 5/8 and 7/8 of it both ways) are inside, into `counts`, row by row
  // over `box`, which lies within `clip`; false when none is.
  bool fillSampled(bool winding, const CoveredBox& clip, CoveredBox& box, std::vector<std::uint8_t>& counts);

 private:
  // An edge crosses the rows y0 <= y < y1 (subpixels).
  struct Edge {
    std::int32_t y0, y1;  // y0 < y1
    std::int32_t x_min, x_max;
    int direction;        // +1 drawn downwards, -1 upwards
    std::int32_t from_x, from_y, to_x, to_y;  // as drawn

    double crossing(std::int32_t y) const;
    // The first pixel whose centre lies at or after the crossing at `y`,
    // found exactly.
    int firstCentreAtOrAfterCrossing(std::int32_t y) const;
  };

  void addLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

  // The box around all edges, in subpixels.
  struct SubpixelBox {
    std::int32_t x0, y0, x1, y1;
  };
  SubpixelBox edgeBounds() const;

  struct Crossing {
    double x;
    int direction;
    int first_centre;  // without anti-aliasing: the first pixel at or after x
  };

  std::vector<Edge> edges_;
  // Working space kept between fills.
  std::vector<const Edge*> active_;
  std::vector<Crossing> crossings_;
  std::vector<std::pair<int, int>> row_spans_;
  std::vector<std::size_t> row_boxes_, next_row_boxes_;
  std::vector<int> runs_;  // boxes reaching the row above, this row
  std::vector<std::int32_t> band_rows_;
  std::int32_t start_x_ = 0, start_y_ = 0;
  std::int32_t pen_x_ = 0, pen_y_ = 0;
  bool open_ = false;
};

}  // namespace tarnwick::swf::render
