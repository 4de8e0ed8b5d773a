/*
 * Blends the start and end halves of a morph shape into ordinary styles and shape records for one
 * ratio. interpolateMorph mixes the fill and line styles first, then walks the start records while
 * an index follows the end records, so the start side decides how many records come out and in
 * what order. Geometry is mixed in floating point, colours and gradient stop positions in
 * integers.
 */
#include "swf/morph.h"

#include <cmath>
#include <variant>

namespace tarnwick::swf {
namespace {

double mix(double a, double b, double t) { return a + (b - a) * t; }

// Rounds to the nearest whole number, halves away from zero, so mixing 0 and 5 at t = 0.5 gives 3,
// not 2.
std::int32_t mixInt(std::int32_t a, std::int32_t b, double t) {
  return static_cast<std::int32_t>(std::lround(mix(a, b, t)));
}

// Colour channels and gradient stop positions are weighted by the ratio and
// cut down to whole numbers.
std::uint8_t mixByte(std::uint8_t a, std::uint8_t b, std::uint16_t ratio) {
  // The two weights add up to 65535, so ratio 0 gives exactly `a` and 65535 exactly `b`. With a =
  // 0, b = 255 and ratio 32768 the result is 127. The largest sum, 255 * 65535, fits 32 bits.
  return static_cast<std::uint8_t>((std::uint32_t{a} * (65535u - ratio) + std::uint32_t{b} * ratio) / 65535u);
}

Rgba mixColor(const Rgba& a, const Rgba& b, std::uint16_t ratio) {
  return {mixByte(a.r, b.r, ratio), mixByte(a.g, b.g, ratio), mixByte(a.b, b.b, ratio), mixByte(a.a, b.a, ratio)};
}

Matrix mixMatrix(const Matrix& a, const Matrix& b, double t) {
  return {mix(a.a, b.a, t), mix(a.b, b.b, t), mix(a.c, b.c, t),
          mix(a.d, b.d, t), mix(a.tx, b.tx, t), mix(a.ty, b.ty, t)};
}

FillStyle mixFill(const MorphFillStyle& m, std::uint16_t ratio) {
  const double t = ratio / 65535.0;
  FillStyle f;
  f.type = m.type;
  f.color = mixColor(m.start_color, m.end_color, ratio);
  f.gradient.matrix = mixMatrix(m.start_matrix, m.end_matrix, t);
  f.gradient.spread = m.spread;
  f.gradient.interpolation = m.interpolation;
  f.gradient.focal_point = mix(m.start_focal_point, m.end_focal_point, t);
  for (const MorphGradientStop& s : m.stops) {
    f.gradient.stops.push_back(
        {mixByte(s.start_ratio, s.end_ratio, ratio), mixColor(s.start_color, s.end_color, ratio)});
  }
  f.bitmap_id = m.bitmap_id;
  f.bitmap_matrix = f.gradient.matrix;
  return f;
}

LineStyle mixLine(const MorphLineStyle& m, std::uint16_t ratio) {
  LineStyle l;
  l.width = static_cast<std::uint16_t>(std::lround(mix(m.start_width, m.end_width, ratio / 65535.0)));
  l.color = mixColor(m.start_color, m.end_color, ratio);
  l.start_cap = m.start_cap;
  l.end_cap = m.end_cap;
  l.join = m.join;
  l.miter_limit = m.miter_limit;
  l.no_hscale = m.no_hscale;
  l.no_vscale = m.no_vscale;
  l.pixel_hinting = m.pixel_hinting;
  l.no_close = m.no_close;
  if (m.fill) l.fill = mixFill(*m.fill, ratio);
  return l;
}

// Puts the control point at the middle of a straight edge. The anchor takes what halving loses, so
// dx = 5 gives 2 and 3 and the end point stays put. `r` must be an edge; std::get throws on a
// style change.
CurvedEdgeRecord asCurve(const ShapeRecord& r) {
  if (const auto* c = std::get_if<CurvedEdgeRecord>(&r)) return *c;
  const auto& s = std::get<StraightEdgeRecord>(r);
  const std::int32_t cx = s.dx / 2, cy = s.dy / 2;
  return {cx, cy, s.dx - cx, s.dy - cy};
}

bool isEdge(const ShapeRecord& r) { return !std::holds_alternative<StyleChangeRecord>(r); }

ShapeRecord mixEdge(const ShapeRecord& a, const ShapeRecord& b, double t) {
  const auto* sa = std::get_if<StraightEdgeRecord>(&a);
  const auto* sb = std::get_if<StraightEdgeRecord>(&b);
  if (sa && sb) return StraightEdgeRecord{mixInt(sa->dx, sb->dx, t), mixInt(sa->dy, sb->dy, t)};
  const CurvedEdgeRecord ca = asCurve(a), cb = asCurve(b);
  return CurvedEdgeRecord{mixInt(ca.control_dx, cb.control_dx, t), mixInt(ca.control_dy, cb.control_dy, t),
                          mixInt(ca.anchor_dx, cb.anchor_dx, t), mixInt(ca.anchor_dy, cb.anchor_dy, t)};
}

}  // namespace

MorphFrame interpolateMorph(const MorphShape& morph, std::uint16_t ratio) {
  const double t = ratio / 65535.0;
  MorphFrame frame;
  for (const MorphFillStyle& f : morph.fills) frame.styles.fills.push_back(mixFill(f, ratio));
  for (const MorphLineStyle& l : morph.lines) frame.styles.lines.push_back(mixLine(l, ratio));

  const auto& end = morph.end_records;
  std::size_t j = 0;
  frame.records.reserve(morph.start_records.size());
  for (const ShapeRecord& record : morph.start_records) {
    if (const auto* change = std::get_if<StyleChangeRecord>(&record)) {
      StyleChangeRecord mixed = *change;
      const StyleChangeRecord* end_change = nullptr;
      // The end index moves only past a style change. If an edge stands there, it waits for the
      // next start edge, and this change keeps its own move.
      if (j < end.size() && !isEdge(end[j])) end_change = &std::get<StyleChangeRecord>(end[j++]);
      if (change->move_x && change->move_y && end_change && end_change->move_x && end_change->move_y) {
        mixed.move_x = mixInt(*change->move_x, *end_change->move_x, t);
        mixed.move_y = mixInt(*change->move_y, *end_change->move_y, t);
      }
      frame.records.push_back(std::move(mixed));
      continue;
    }
    while (j < end.size() && !isEdge(end[j])) ++j;
    // Once the end records run out, the remaining start edges go in unmixed; surplus end records
    // are ignored.
    frame.records.push_back(j < end.size() ? mixEdge(record, end[j++], t) : record);
  }
  return frame;
}

}  // namespace tarnwick::swf
