#include "swf/shape_hit.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tarnwick::swf {
namespace {

constexpr int kCurveSteps = 16;         // straight pieces a curve is tested as
constexpr double kHairlineTwips = 20;  // a line of width 0 is one pixel wide

// Walks the edges of one style group at a time, counting for each fill
// style how the edges wind around the point.
class HitCounter {
 public:
  HitCounter(const ShapeStyles& styles, bool winding, double x, double y)
      : styles_(styles), winding_(winding), x_(x), y_(y) {}

  void setStyles(const ShapeStyles& styles) {
    finishGroup();
    styles_ = styles;
  }
  void setFills(std::uint32_t fill0, std::uint32_t fill1) { fill0_ = fill0, fill1_ = fill1; }
  void setLine(std::uint32_t line) { line_ = line; }

  void edge(double x0, double y0, double x1, double y1) {
    if ((y0 <= y_) != (y1 <= y_) && (fill0_ != 0 || fill1_ != 0)) {
      const double cross = x0 + (y_ - y0) * (x1 - x0) / (y1 - y0);
      if (cross > x_) {
        // The left fill (0) is wound one way, the right fill (1) the other.
        const int direction = y1 > y0 ? 1 : -1;
        if (fill0_ != 0) windings_[fill0_] += direction;
        if (fill1_ != 0) windings_[fill1_] -= direction;
      }
    }
    if (line_ != 0 && line_ <= styles_.lines.size() && !hit_) {
      const double half = std::max<double>(styles_.lines[line_ - 1].width, kHairlineTwips) / 2;
      hit_ = distanceToSegment(x0, y0, x1, y1) <= half;
    }
  }

  bool finishGroup() {
    for (const auto& [style, count] : windings_) {
      if (style <= styles_.fills.size() && (winding_ ? count != 0 : count % 2 != 0)) hit_ = true;
    }
    windings_.clear();
    return hit_;
  }

 private:
  double distanceToSegment(double x0, double y0, double x1, double y1) const {
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((x_ - x0) * dx + (y_ - y0) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x0 + t * dx - x_, y0 + t * dy - y_);
  }

  ShapeStyles styles_;
  bool winding_;
  double x_, y_;
  std::uint32_t fill0_ = 0, fill1_ = 0, line_ = 0;
  std::map<std::uint32_t, int> windings_;
  bool hit_ = false;
};

}  // namespace

bool shapeContains(const ShapeStyles& styles, const std::vector<ShapeRecord>& records, bool winding, double x,
                   double y) {
  HitCounter counter(styles, winding, x, y);
  double px = 0, py = 0;
  std::uint32_t fill0 = 0, fill1 = 0;
  for (const ShapeRecord& record : records) {
    if (const auto* change = std::get_if<StyleChangeRecord>(&record)) {
      if (change->new_styles) {
        counter.setStyles(*change->new_styles);
        fill0 = fill1 = 0;
        counter.setLine(0);
      }
      if (change->move_x) px = *change->move_x, py = change->move_y.value_or(0);
      if (change->fill_style0) fill0 = *change->fill_style0;
      if (change->fill_style1) fill1 = *change->fill_style1;
      if (change->line_style) counter.setLine(*change->line_style);
      counter.setFills(fill0, fill1);
    } else if (const auto* line = std::get_if<StraightEdgeRecord>(&record)) {
      counter.edge(px, py, px + line->dx, py + line->dy);
      px += line->dx;
      py += line->dy;
    } else if (const auto* curve = std::get_if<CurvedEdgeRecord>(&record)) {
      const double cx = px + curve->control_dx, cy = py + curve->control_dy;
      const double ax = cx + curve->anchor_dx, ay = cy + curve->anchor_dy;
      double lx = px, ly = py;
      for (int step = 1; step <= kCurveSteps; ++step) {
        const double t = static_cast<double>(step) / kCurveSteps, u = 1 - t;
        const double nx = u * u * px + 2 * u * t * cx + t * t * ax, ny = u * u * py + 2 * u * t * cy + t * t * ay;
        counter.edge(lx, ly, nx, ny);
        lx = nx;
        ly = ny;
      }
      px = ax;
      py = ay;
    }
  }
  return counter.finishGroup();
}

}  // namespace tarnwick::swf
