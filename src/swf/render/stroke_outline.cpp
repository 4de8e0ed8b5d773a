/*
 * Widens one piece of line at a time into overlapping closed polygons for the rasteriser. Points
 * gather in points_ until finish() turns them into a quadrilateral per segment, joins at the
 * corners and, for an open piece, caps; polygon() maps each outline to the device. moveTo() and
 * close() run finish() themselves, so only a last open piece needs the explicit call, and it must
 * come before the next start(), which discards gathered points. Round outlines are built in the
 * shared arc_, refilled for each.
 */
#include "swf/render/stroke_outline.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::swf::render {
namespace {

// Round joins and caps are cut with the tolerance curves are cut with.
constexpr float kArcTolerance = 0.1f;
// Miter limits below this are drawn as bevels.
constexpr float kMinimumMiterLimit = 1.0f;

float length(float x, float y) { return std::sqrt(x * x + y * y); }

}  // namespace

void StrokeOutliner::start(const StrokePen& pen, const FloatMatrix& to_device) {
  pen_ = pen;
  to_device_ = to_device;
  points_.clear();
  closed_ = false;
}

void StrokeOutliner::moveTo(float x, float y) {
  finish();
  points_.push_back({{x, y}, false});
}

void StrokeOutliner::lineTo(float x, float y) { add(x, y, false); }

void StrokeOutliner::curvePoint(float x, float y) { add(x, y, true); }

void StrokeOutliner::add(float x, float y, bool inside_curve) {
  // Equal neighbours are dropped because finish() divides by the distance between consecutive
  // points.
  if (points_.empty() || points_.back().at.x != x || points_.back().at.y != y) points_.push_back({{x, y}, inside_curve});
}

void StrokeOutliner::close() {
  closed_ = true;
  finish();
}

void StrokeOutliner::finish() {
  if (points_.empty()) return;
  if (points_.size() == 1) {
    // A bare moveTo() ends here too. With no direction to widen along, the segment code below
    // cannot serve it.
    lonePoint(points_[0].at);
    points_.clear();
    closed_ = false;
    return;
  }
  const Point first = points_.front().at, last = points_.back().at;
  const bool ends_at_start = first.x == last.x && first.y == last.y;
  const bool closed = closed_ || (pen_.may_close && ends_at_start && points_.size() > 2);
  // The wrap-around modulo n supplies the closing segment, so a repeated first point would add one
  // of length zero: A, B, C, A becomes n = 3 with segments AB, BC and CA.
  if (closed && ends_at_start) points_.pop_back();
  const std::size_t n = points_.size();
  const std::size_t segments = closed ? n : n - 1;
  const float h = pen_.half_width;
  const auto direction = [&](std::size_t i) {
    const Point& p = points_[i % n].at;
    const Point& q = points_[(i + 1) % n].at;
    const float dx = q.x - p.x, dy = q.y - p.y, len = length(dx, dy);
    return Point{dx / len, dy / len};
  };
  // Whether point i runs on inside a curve, and then where its outline
  // points lie (from it, in half widths).
  const auto runsOn = [&](std::size_t i) {
    // The ends of an open piece have a segment on one side only and take the plain perpendicular.
    // Requiring a positive dot product also keeps the divisors in meeting() well above zero.
    if (!points_[i].inside_curve || (!closed && (i == 0 || i == n - 1))) return false;
    const Point d0 = direction(i + n - 1), d1 = direction(i);
    return d0.x * d1.x + d0.y * d1.y > 0;
  };
  // The normal halfway between both edges, lengthened by one over the cosine of half the turn: a
  // turn of 60 degrees gives 1 / 0.866, about 1.15 half widths. Both segments at the point use the
  // same offset, so their ends coincide and leave no gap.
  const auto meeting = [&](std::size_t i) {
    const Point d0 = direction(i + n - 1), d1 = direction(i);
    const float sx = d0.x + d1.x, sy = d0.y + d1.y, len = length(sx, sy);
    const Point normal{-sy / len, sx / len};
    const float inverse = normal.x * -d0.y + normal.y * d0.x;
    return Point{normal.x / inverse, normal.y / inverse};
  };
  for (std::size_t i = 0; i < segments; ++i) {
    const std::size_t j = (i + 1) % n;
    const Point& p = points_[i].at;
    const Point& q = points_[j].at;
    const Point d = direction(i);
    const Point perpendicular{-d.y, d.x};
    const Point from = runsOn(i) ? meeting(i) : perpendicular;
    const Point to = runsOn(j) ? meeting(j) : perpendicular;
    const float fx = from.x * h, fy = from.y * h, tx = to.x * h, ty = to.y * h;
    const Point body[] = {{p.x + fx, p.y + fy}, {q.x + tx, q.y + ty}, {q.x - tx, q.y - ty}, {p.x - fx, p.y - fy}};
    polygon(body, 4);
  }
  if (closed) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!runsOn(i)) join(points_[i].at, direction(i + n - 1), direction(i));
    }
  } else {
    for (std::size_t i = 1; i + 1 < n; ++i) {
      if (!runsOn(i)) join(points_[i].at, direction(i - 1), direction(i));
    }
    const Point d0 = direction(0), d1 = direction(n - 2);
    cap(points_[0].at, {-d0.x, -d0.y}, pen_.start_cap);
    cap(points_[n - 1].at, d1, pen_.end_cap);
  }
  points_.clear();
  closed_ = false;
}

void StrokeOutliner::join(const Point& at, const Point& from_dir, const Point& to_dir) {
  const float cross = from_dir.x * to_dir.y - from_dir.y * to_dir.x;
  const float dot = from_dir.x * to_dir.x + from_dir.y * to_dir.y;
  // Straight on leaves no wedge to fill. A full reversal also has a cross product of 0, but its
  // dot product is negative.
  if (cross == 0 && dot > 0) return;
  const float h = pen_.half_width;
  // The normals on the outer side of the turn (unit length).
  const float side = cross > 0 ? -1.0f : 1.0f;
  const Point n0{-from_dir.y * side, from_dir.x * side}, n1{-to_dir.y * side, to_dir.x * side};
  const Point a{at.x + n0.x * h, at.y + n0.y * h}, b{at.x + n1.x * h, at.y + n1.y * h};
  if (pen_.join == JoinStyle::Round) {
    arc_.assign(1, at);
    arc(at, std::atan2(n0.y, n0.x), std::atan2(n1.y, n1.x));
    polygon(arc_.data(), static_cast<int>(arc_.size()));
    return;
  }
  // One plus the cosine of the turn, near 0 when the line doubles back and the miter tip runs off
  // to infinity. From (1, 0) to (0, 1), n0 is (0, -1), n1 is (1, 0), the denominator 1 and the tip
  // (1, -1).
  const float denominator = 1 + n0.x * n1.x + n0.y * n1.y;
  if (pen_.join == JoinStyle::Bevel || pen_.miter_limit < kMinimumMiterLimit || !(denominator > 1e-6f)) {
    const Point bevel[] = {at, a, b};
    polygon(bevel, 3);
    return;
  }
  // Where the outer edges meet, in half widths from `at`.
  const Point m{(n0.x + n1.x) / denominator, (n0.y + n1.y) / denominator};
  const float limit = pen_.miter_limit;
  if (m.x * m.x + m.y * m.y <= limit * limit * 4) {
    const Point miter[] = {at, a, {at.x + m.x * h, at.y + m.y * h}, b};
    polygon(miter, 4);
    return;
  }
  // Cut off square to the miter, the limit (in half widths) out.
  const float m_len = length(m.x, m.y);
  const Point u{m.x / m_len, m.y / m_len};
  const float reach = limit;
  // Follows an outer edge from its corner n along d until it lies `reach` out along u. As n.u is
  // at most 1 and the limit at least 1, t is not negative.
  const auto cut = [&](const Point& n, const Point& d) {
    const float t = (reach - (n.x * u.x + n.y * u.y)) / (d.x * u.x + d.y * u.y);
    return Point{at.x + (n.x + d.x * t) * h, at.y + (n.y + d.y * t) * h};
  };
  const Point clipped[] = {at, a, cut(n0, from_dir), cut(n1, Point{-to_dir.x, -to_dir.y}), b};
  polygon(clipped, 5);
}

void StrokeOutliner::cap(const Point& at, const Point& dir, CapStyle style) {
  const float h = pen_.half_width;
  const Point n{-dir.y, dir.x};
  if (style == CapStyle::Square) {
    const Point square[] = {{at.x + n.x * h, at.y + n.y * h},
                            {at.x + (n.x + dir.x) * h, at.y + (n.y + dir.y) * h},
                            {at.x + (dir.x - n.x) * h, at.y + (dir.y - n.y) * h},
                            {at.x - n.x * h, at.y - n.y * h}};
    polygon(square, 4);
  } else if (style == CapStyle::Round && h >= kArcTolerance) {
    // Two quarter circles, from one side through the end to the other.
    const float start = std::atan2(n.y, n.x), middle = std::atan2(dir.y, dir.x);
    // Angles from atan2 jump at pi, so the difference is brought back to a quarter turn: for an
    // end cap pointing left, pi - (-pi/2) becomes -pi/2.
    const float turn = std::remainder(middle - start, 2 * static_cast<float>(M_PI));
    arc_.assign(1, at);
    arc(at, start, start + turn);
    // The second quarter begins with this same point.
    arc_.pop_back();
    arc(at, start + turn, start + 2 * turn);
    polygon(arc_.data(), static_cast<int>(arc_.size()));
  }
}

// Appends the points of an arc of the pen's circle around `centre`, both
// ends included, the shorter way from `from_angle` to `to_angle`, in 2^k
// equal steps: k the rounded log2 of the steps of the angle the tolerance
// allows.
void StrokeOutliner::arc(const Point& centre, float from_angle, float to_angle) {
  const float h = pen_.half_width;
  const float turn = std::remainder(to_angle - from_angle, 2 * static_cast<float>(M_PI));
  // Keeps the argument of acos at 0 or above for pens thinner than the tolerance.
  const float tolerance = std::min(kArcTolerance, h);
  const float step = 2 * std::acos((h - tolerance) / h);
  const float pieces = std::ceil(std::abs(turn) / step);
  // With a half width of 5, a step is about 0.40 and a quarter circle needs 4 pieces, so depth is
  // 2. Rounding goes both ways: 5 pieces become 4, 6 become 8. A zero width makes `pieces` NaN,
  // which fails the test and gives depth 0.
  const int depth = pieces >= 1 ? std::min(12, static_cast<int>(std::round(std::log2(pieces)))) : 0;
  const int count = 1 << depth;
  for (int i = 0; i <= count; ++i) {
    const float angle = from_angle + turn * static_cast<float>(i) / static_cast<float>(count);
    arc_.push_back({centre.x + std::cos(angle) * h, centre.y + std::sin(angle) * h});
  }
}

// A line of no length: a dot as its start cap draws it.
void StrokeOutliner::lonePoint(const Point& at) {
  const float h = pen_.half_width;
  if (pen_.start_cap == CapStyle::Square) {
    const Point square[] = {{at.x - h, at.y - h}, {at.x + h, at.y - h}, {at.x + h, at.y + h}, {at.x - h, at.y + h}};
    polygon(square, 4);
  } else if (pen_.start_cap == CapStyle::Round && h >= kArcTolerance) {
    arc_.clear();
    // arc() takes the shorter way round, so a full turn in one call would shrink to nothing;
    // quarters are unambiguous.
    for (int quarter = 0; quarter < 4; ++quarter) {
      const float from = static_cast<float>(M_PI) / 2 * static_cast<float>(quarter);
      arc(at, from, from + static_cast<float>(M_PI) / 2);
      arc_.pop_back();
    }
    polygon(arc_.data(), static_cast<int>(arc_.size()));
  }
}

void StrokeOutliner::polygon(const Point* corners, int count) {
  // Twice the signed area. Its sign picks the corner order, since under non-zero winding
  // overlapping pieces of opposite sense would cancel and leave holes. A mirroring matrix flips
  // all pieces alike, so measuring before the mapping is enough.
  float area = 0;
  for (int i = 0; i < count; ++i) {
    const Point& p = corners[i];
    const Point& q = corners[(i + 1) % count];
    area += p.x * q.y - q.x * p.y;
  }
  if (area == 0) return;
  const FloatMatrix& m = to_device_;
  for (int i = 0; i < count; ++i) {
    const Point& p = corners[area > 0 ? i : count - 1 - i];
    const float x = m.a * p.x + m.c * p.y + m.tx, y = m.b * p.x + m.d * p.y + m.ty;
    if (i == 0) {
      out_.moveTo(x, y);
    } else {
      out_.lineTo(x, y);
    }
  }
  out_.close();
}

}  // namespace tarnwick::swf::render
