// A scanline rasteriser for filled outlines in device pixels, deciding
// pixels the way Flash Player does: coordinates are held in twips of the
// device (1/20 pixel), curves are cut into straight pieces, and without
// anti-aliasing a pixel is inside when its centre is.
#pragma once

#include <cstdint>
#include <vector>

namespace tarnwick::swf::render {

// The coverage of one outline: an 8-bit alpha per pixel of a box, or, with
// `box`, the whole box and nothing else (then `alpha` is not used).
struct Coverage {
  int x0 = 0;
  int y0 = 0;
  int width = 0;
  int height = 0;
  bool box = false;
  int stride = 0;  // bytes per row, a multiple of 4
  std::vector<std::uint8_t> alpha;

  bool empty() const { return width <= 0 || height <= 0; }
};

class ScanlineRasterizer {
 public:
  void reset();
  // Points in device pixels; every contour is closed by the rasteriser.
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void quadTo(double cx, double cy, double x, double y);
  void close();

  // Fills the outline without anti-aliasing into `out`, clipped to the
  // pixels 0..clip_width x 0..clip_height; false when nothing is covered.
  bool fillAliased(bool winding, int clip_width, int clip_height, Coverage& out);

 private:
  // An edge crosses the row centres y0 <= y < y1. Its crossings are stepped
  // from the end it starts at, in 1/65536 twips: `x` at row centre `row`,
  // moving by `step` for each row down.
  struct Edge {
    std::int32_t y0, y1;  // device twips, y0 < y1
    std::int32_t x_min, x_max;
    int direction;        // +1 drawn downwards, -1 upwards
    std::int32_t row;
    std::int64_t x, step;

    double crossing(std::int32_t y) const;
  };

  void addLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

  struct Crossing {
    double x;
    int direction;
  };
  struct Span {
    int y, x0, x1;
  };

  std::vector<Edge> edges_;
  // Working space kept between fills.
  std::vector<const Edge*> active_;
  std::vector<Crossing> crossings_;
  std::vector<Span> spans_;
  std::int32_t start_x_ = 0, start_y_ = 0;
  std::int32_t pen_x_ = 0, pen_y_ = 0;
  double pen_fx_ = 0, pen_fy_ = 0;
  bool open_ = false;
};

}  // namespace tarnwick::swf::render
