// Lines turned into outlines for the scanline rasteriser, as the reference
// pictures stroke them: in the shape's own pixels (after curves are cut
// into straight pieces), each piece widened along its normal, joins and
// caps added, and every outline point mapped to the device in single
// precision. The pieces overlap; fill them with non-zero winding.
#pragma once

#include <vector>

#include "swf/render/scanline.h"
#include "swf/shape.h"

namespace tarnwick::swf::render {

// A map from the shape's pixels to the device, in single precision.
struct FloatMatrix {
  float a, b, c, d, tx, ty;
};

struct StrokePen {
  float half_width = 0.5f;  // in the shape's pixels
  CapStyle start_cap = CapStyle::Round;
  CapStyle end_cap = CapStyle::Round;
  JoinStyle join = JoinStyle::Round;
  float miter_limit = 3.0f;
  bool may_close = true;  // a line that ends where it began is joined there
};

// Kept from line to line, so that its working space is reused.
class StrokeOutliner {
 public:
  explicit StrokeOutliner(ScanlineRasterizer& out) : out_(out) {}

  // Starts a line drawn with `pen`.
  void start(const StrokePen& pen, const FloatMatrix& to_device);

  // Points in the shape's pixels.
  void moveTo(float x, float y);
  void lineTo(float x, float y);
  // A point inside a curve cut into straight pieces: where the curve runs
  // on (turns less than a right angle) it gets no join, its outline
  // points lying where the moved edges on either side meet.
  void curvePoint(float x, float y);
  void close();
  // Strokes the last piece of line; call once after the last point.
  void finish();

 private:
  struct Point {
    float x, y;
  };
  struct PathPoint {
    Point at;
    bool inside_curve;
  };

  void join(const Point& at, const Point& from_dir, const Point& to_dir);
  void cap(const Point& at, const Point& dir, CapStyle style);
  void arc(const Point& centre, float from_angle, float to_angle);
  void lonePoint(const Point& at);
  // Adds a polygon (shape pixels), turned so that all pieces wind alike.
  void polygon(const Point* corners, int count);

  StrokePen pen_;
  FloatMatrix to_device_{1, 0, 0, 1, 0, 0};
  ScanlineRasterizer& out_;
  void add(float x, float y, bool inside_curve);

  std::vector<PathPoint> points_;  // the current piece, repeated points dropped
  bool closed_ = false;
  std::vector<Point> arc_;     // working space
};

}  // namespace tarnwick::swf::render
