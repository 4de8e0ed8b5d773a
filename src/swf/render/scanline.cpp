/*
 * Turns outlines into the pixels they cover, either as boxes of whole pixels or as sample counts
 * for soft edges. The path calls store every line that isn't horizontal as an edge in subpixels. A
 * fill then sweeps downwards, keeps the edges that reach the current row in `active_`, sorts their
 * crossings and takes the stretches that the winding or even-odd rule calls inside. Each fill
 * closes the open contour first and may reorder the edges but keeps them, so one outline can be
 * filled again until reset().
 */
#include "swf/render/scanline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarnwick::swf::render {
namespace {

// Subpixels a pixel: points are held in 1/256 pixel, as graphics cards
// hold vertices; the pictures match best so (1/128 and 1/512 fewer).
constexpr int kUnit = 256;
constexpr double kLimit = 1 << 28;  // far beyond any picture, well inside 32 bits

// Rounds to the nearest subpixel, so 1.5 becomes 384. The limit of 2^28 subpixels is 1048576
// pixels; the difference of two such values is at most 2^29 and still fits 32 bits, which the edge
// arithmetic relies on.
std::int32_t toSubpixels(double v) {
  // NaN is the one value unequal to itself; it would pass through the clamp and has no integer to
  // round to.
  if (!(v == v)) return 0;
  return static_cast<std::int32_t>(std::lround(std::clamp(v * kUnit, -kLimit, kLimit)));
}

// The first whole number n with n * kUnit + kUnit / 2 >= v: the first
// pixel whose centre lies at or after `v` (subpixels).
int firstCentreAtOrAfter(double v) { return static_cast<int>(std::ceil((v - kUnit / 2) / kUnit)); }

}  // namespace

// The pen is not moved, so a new outline has to begin with moveTo().
void ScanlineRasterizer::reset() {
  edges_.clear();
  open_ = false;
}

void ScanlineRasterizer::moveTo(double x, double y) {
  // An unfinished contour is closed first, since a gap would leave a row with an unpaired
  // crossing.
  close();
  start_x_ = pen_x_ = toSubpixels(x);
  start_y_ = pen_y_ = toSubpixels(y);
  open_ = true;
}

void ScanlineRasterizer::lineTo(double x, double y) {
  const std::int32_t sx = toSubpixels(x), sy = toSubpixels(y);
  addLine(pen_x_, pen_y_, sx, sy);
  pen_x_ = sx;
  pen_y_ = sy;
}

void ScanlineRasterizer::close() {
  if (open_ && (pen_x_ != start_x_ || pen_y_ != start_y_)) addLine(pen_x_, pen_y_, start_x_, start_y_);
  pen_x_ = start_x_;
  pen_y_ = start_y_;
  open_ = false;
}

void ScanlineRasterizer::addLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  // A horizontal line never separates inside from outside along a row, and crossing() divides by
  // the height of the edge.
  if (y0 == y1) return;
  Edge e;
  e.direction = y0 < y1 ? 1 : -1;
  e.y0 = std::min(y0, y1);
  e.y1 = std::max(y0, y1);
  e.x_min = std::min(x0, x1);
  e.x_max = std::max(x0, x1);
  e.from_x = x0;
  e.from_y = y0;
  e.to_x = x1;
  e.to_y = y1;
  edges_.push_back(e);
}

// Good enough for sorting crossings from left to right; pixel limits come from the whole-number
// version below.
double ScanlineRasterizer::Edge::crossing(std::int32_t y) const {
  return from_x + static_cast<double>(y - from_y) * (to_x - from_x) / (to_y - from_y);
}

// With x = from_x + num / den (den > 0), the first n with
// n * kUnit + kUnit / 2 >= x is the ceiling of
// (num + (from_x - kUnit / 2) * den) / (kUnit * den), in whole numbers.
int ScanlineRasterizer::Edge::firstCentreAtOrAfterCrossing(std::int32_t y) const {
  std::int64_t den = static_cast<std::int64_t>(to_y) - from_y;
  std::int64_t num = (static_cast<std::int64_t>(y) - from_y) * (static_cast<std::int64_t>(to_x) - from_x);
  if (den < 0) {
    den = -den;
    num = -num;
  }
  // The products stay below 2^60, well within 64 bits, because coordinates are limited to 2^28.
  const std::int64_t q = num + (static_cast<std::int64_t>(from_x) - kUnit / 2) * den;
  const std::int64_t d = kUnit * den;
  // Division cuts towards zero, which is already the ceiling for negative values, so only a
  // positive remainder adds one. An upright edge at x = 300 with height 256 gives q = 44032 and d
  // = 65536, hence pixel 1: its centre is at 384, while that of pixel 0 is at 128.
  return static_cast<int>(q / d + (q % d > 0 ? 1 : 0));
}

// Boxes exclude their right and bottom limits, so neighbouring boxes share no pixel.
bool Coverage::covers(int x, int y) const {
  return std::any_of(boxes.begin(), boxes.end(),
                     [x, y](const CoveredBox& b) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; });
}

// Without edges the box comes back inside out, so callers test for an empty list first.
ScanlineRasterizer::SubpixelBox ScanlineRasterizer::edgeBounds() const {
  SubpixelBox b{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
            std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
  for (const Edge& e : edges_) {
    b.x0 = std::min(b.x0, e.x_min);
    b.x1 = std::max(b.x1, e.x_max);
    b.y0 = std::min(b.y0, e.y0);
    b.y1 = std::max(b.y1, e.y1);
  }
  return b;
}

// A pixel is covered when its centre is inside the outline. The boxes are cut to the clip size,
// and the result is false when none is left.
bool ScanlineRasterizer::fillAliased(bool winding, int clip_width, int clip_height, Coverage& out) {
  close();
  out.boxes.clear();
  if (edges_.empty() || clip_width <= 0 || clip_height <= 0) return false;
  const auto [min_x, min_y, max_x, max_y] = edgeBounds();
  const int px0 = std::max(0, firstCentreAtOrAfter(min_x));
  const int px1 = std::min(clip_width, firstCentreAtOrAfter(max_x) + 1);
  const int py0 = std::max(0, firstCentreAtOrAfter(min_y));
  const int py1 = std::min(clip_height, firstCentreAtOrAfter(max_y) + 1);
  if (px0 >= px1 || py0 >= py1) return false;

  // Sorted by top, the edges can be taken up by `next` in one pass. The order must be settled
  // before `active_` is filled, as that holds pointers into `edges_`.
  std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  active_.clear();
  row_boxes_.clear();
  std::size_t next = 0;
  for (int py = py0; py < py1; ++py) {
    const std::int32_t yc = py * kUnit + kUnit / 2;
    while (next < edges_.size() && edges_[next].y0 <= yc) active_.push_back(&edges_[next++]);
    // An edge counts from its top up to but not including its bottom, so a corner right on a
    // centre line is counted once. With edges 0..128 and 128..384, the row at 128 keeps only the
    // second.
    std::erase_if(active_, [yc](const Edge* e) { return e->y1 <= yc; });
    crossings_.clear();
    for (const Edge* e : active_) {
      crossings_.push_back({e->crossing(yc), e->direction, e->firstCentreAtOrAfterCrossing(yc)});
    }
    std::sort(crossings_.begin(), crossings_.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    row_spans_.clear();
    int count = 0;
    for (std::size_t i = 0; i + 1 < crossings_.size(); ++i) {
      // Two nested contours in the same direction count 1, 2, 1 under the winding rule and are
      // filled throughout; under even-odd the middle stretch is left out.
      count += winding ? crossings_[i].direction : 1;
      const bool inside = winding ? count != 0 : (count & 1) != 0;
      if (!inside) continue;
      const int a = std::max(px0, crossings_[i].first_centre);
      const int b = std::min(px1, crossings_[i + 1].first_centre);
      // A sliver between two centres covers nothing: from 0.6 to 1.4 both limits are pixel 1.
      if (a >= b) continue;
      if (!row_spans_.empty() && row_spans_.back().second == a) {
        row_spans_.back().second = b;  // touching spans join
      } else {
        row_spans_.emplace_back(a, b);
      }
    }
    // These are indices into `out.boxes`, which stay valid when the vector grows. Only boxes
    // touched by the row just above can be extended, so the span 2..5 on rows 3 and 4 makes one
    // box, while a row's gap starts another.
    next_row_boxes_.clear();
    for (const auto& span : row_spans_) {
      const auto [a, b] = span;
      // A span like one of the row above grows that box downwards.
      const auto above = std::find_if(row_boxes_.begin(), row_boxes_.end(), [&](std::size_t k) {
        return out.boxes[k].x0 == span.first && out.boxes[k].x1 == span.second;
      });
      if (above != row_boxes_.end()) {
        out.boxes[*above].y1 = py + 1;
        next_row_boxes_.push_back(*above);
      } else {
        out.boxes.push_back({a, py, b, py + 1});
        next_row_boxes_.push_back(out.boxes.size() - 1);
      }
    }
    std::swap(row_boxes_, next_row_boxes_);
  }
  return !out.boxes.empty();
}

// Tests stored edges only, so the contour has to be closed beforehand for its last line to be
// included.
bool ScanlineRasterizer::onWholePixels() const {
  return std::all_of(edges_.begin(), edges_.end(), [](const Edge& e) {
    return e.x_min == e.x_max && e.x_min % kUnit == 0 && e.y0 % kUnit == 0 && e.y1 % kUnit == 0;
  });
}

// Requires onWholePixels() to hold, which makes the divisions by `kUnit` exact. The rows where
// edges start or end cut the outline into bands: rectangles over rows 2..10 and 4..6 give the
// bands 2..4, 4..6 and 6..10.
bool ScanlineRasterizer::fillUpright(bool winding, int clip_width, int clip_height, Coverage& out) {
  close();
  out.boxes.clear();
  band_rows_.clear();
  for (const Edge& e : edges_) {
    band_rows_.push_back(e.y0 / kUnit);
    band_rows_.push_back(e.y1 / kUnit);
  }
  std::sort(band_rows_.begin(), band_rows_.end());
  band_rows_.erase(std::unique(band_rows_.begin(), band_rows_.end()), band_rows_.end());
  std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  active_.clear();
  std::size_t next = 0;
  // Every edge spans whole bands: the spans of a band's first row are
  // those of all its rows.
  for (std::size_t i = 0; i + 1 < band_rows_.size(); ++i) {
    const std::int32_t top = band_rows_[i] * kUnit;
    while (next < edges_.size() && edges_[next].y0 <= top) active_.push_back(&edges_[next++]);
    std::erase_if(active_, [top](const Edge* e) { return e->y1 <= top; });
    const int y0 = std::max(0, band_rows_[i]), y1 = std::min(clip_height, band_rows_[i + 1]);
    if (y0 >= y1) continue;
    crossings_.clear();
    // The edge's x is already a whole pixel, so the first centre is not used here and stays 0.
    for (const Edge* e : active_) crossings_.push_back({static_cast<double>(e->x_min / kUnit), e->direction, 0});
    std::sort(crossings_.begin(), crossings_.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int count = 0;
    for (std::size_t k = 0; k + 1 < crossings_.size(); ++k) {
      count += winding ? crossings_[k].direction : 1;
      if (!(winding ? count != 0 : (count & 1) != 0)) continue;
      const int a = std::max(0, static_cast<int>(crossings_[k].x));
      const int b = std::min(clip_width, static_cast<int>(crossings_[k + 1].x));
      if (a >= b) continue;
      // Comparing the top row keeps a span from joining a box of an earlier band.
      if (!out.boxes.empty() && out.boxes.back().y0 == y0 && out.boxes.back().x1 == a) {
        out.boxes.back().x1 = b;  // touching spans join
      } else {
        out.boxes.push_back({a, y0, b, y1});
      }
    }
  }
  return !out.boxes.empty();
}

// Takes 4 x 4 samples a pixel, so each count runs from 0 to 16. `counts` holds the rows of `box`
// one after another, without padding.
bool ScanlineRasterizer::fillSampled(bool winding, const CoveredBox& clip, CoveredBox& box,
                                     std::vector<std::uint8_t>& counts) {
  close();
  counts.clear();
  if (edges_.empty()) return false;
  const auto [min_x, min_y, max_x, max_y] = edgeBounds();
  // Any pixel the outline touches is included, not just those whose centre it reaches: a right
  // limit of 600 subpixels lies in pixel 2, so the box ends before 3.
  box.x0 = std::max(clip.x0, static_cast<int>(std::floor(static_cast<double>(min_x) / kUnit)));
  box.x1 = std::min(clip.x1, static_cast<int>(std::floor(static_cast<double>(max_x) / kUnit)) + 1);
  box.y0 = std::max(clip.y0, static_cast<int>(std::floor(static_cast<double>(min_y) / kUnit)));
  box.y1 = std::min(clip.y1, static_cast<int>(std::floor(static_cast<double>(max_y) / kUnit)) + 1);
  if (box.x0 >= box.x1 || box.y0 >= box.y1) return false;
  const int width = box.x1 - box.x0;
  counts.assign(static_cast<std::size_t>(width) * (box.y1 - box.y0), 0);
  std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  active_.clear();
  std::size_t next = 0;
  constexpr int kSub = 4;
  constexpr double kStep = static_cast<double>(kUnit) / kSub;
  bool any = false;
  // The extra entry takes the fall of a run that reaches the right side of the box.
  runs_.assign(static_cast<std::size_t>(width) + 1, 0);
  for (int py = box.y0; py < box.y1; ++py) {
    std::uint8_t* row = counts.data() + static_cast<std::size_t>(py - box.y0) * width;
    // Whole pixels inside a span are counted as runs: `runs_` holds where
    // their counts rise and fall along the row.
    bool runs = false;
    for (int k = 0; k < kSub; ++k) {
      // The four sample rows lie 32, 96, 160 and 224 subpixels below the top of the pixel.
      const double ys = py * kUnit + (k + 0.5) * kStep;
      while (next < edges_.size() && edges_[next].y0 <= ys) active_.push_back(&edges_[next++]);
      std::erase_if(active_, [ys](const Edge* e) { return e->y1 <= ys; });
      crossings_.clear();
      for (const Edge* e : active_) {
        const double x = e->from_x + (ys - e->from_y) * (e->to_x - e->from_x) / (e->to_y - e->from_y);
        crossings_.push_back({x, e->direction, 0});
      }
      std::sort(crossings_.begin(), crossings_.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
      int count = 0;
      for (std::size_t i = 0; i + 1 < crossings_.size(); ++i) {
        count += winding ? crossings_[i].direction : 1;
        if (!(winding ? count != 0 : (count & 1) != 0)) continue;
        // Samples at (j + 0.5) / 4 of a pixel: those at or after the left
        // crossing and before the right one.
        const int s0 = std::max(box.x0 * kSub, static_cast<int>(std::ceil(crossings_[i].x / kStep - 0.5)));
        // A crossing at 100 subpixels gives sample 2, at 160, since sample 1 lies at 96.
        const int s1 = std::min(box.x1 * kSub, static_cast<int>(std::ceil(crossings_[i + 1].x / kStep - 0.5)));
        if (s0 >= s1) continue;
        any = true;
        // Partial pixels at either end sample by sample, whole ones at once.
        const int first_whole = (s0 + kSub - 1) / kSub, end_whole = s1 / kSub;
        // The span holds no whole pixel: samples 5 and 6 simply add 2 to pixel 1.
        if (first_whole >= end_whole) {
          for (int sx = s0; sx < s1; ++sx) ++row[sx / kSub - box.x0];
          continue;
        }
        // With the box starting at 0, samples 3 to 13 add 1 to pixel 0, a run of 4 each to pixels
        // 1 and 2, and 2 to pixel 3.
        for (int sx = s0; sx < first_whole * kSub; ++sx) ++row[sx / kSub - box.x0];
        runs_[first_whole - box.x0] += kSub;
        runs = true;
        runs_[end_whole - box.x0] -= kSub;
        for (int sx = end_whole * kSub; sx < s1; ++sx) ++row[sx / kSub - box.x0];
      }
    }
    if (!runs) continue;
    int level = 0;
    for (int x = 0; x < width; ++x) {
      // Adding up the rises and falls gives each pixel its share from whole runs. Entries are
      // zeroed on the way because the next row expects `runs_` to be clear.
      level += runs_[x];
      runs_[x] = 0;
      row[x] = static_cast<std::uint8_t>(row[x] + level);
    }
    // The loop stops short of this last entry, so it is cleared separately.
    runs_[width] = 0;
  }
  return any;
}

}  // namespace tarnwick::swf::render
