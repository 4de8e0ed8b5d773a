/*
 * Encodes vector shapes as the bodies of SWF shape tags. A Path collects outlines as absolute
 * points rounded to twips, and Fill holds a style with the matrix that maps it into shape space.
 * The two define functions write the id, bounds and styles, then hand the paths to WriteRecords,
 * which turns the points into bit-packed relative edges. The width of the style indices is written
 * before the records and must be the one used inside them.
 */
#include "shape_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "support/swf_writer.h"

namespace tarnwick::demo {
namespace {

using swf_writer::BitWriter;

// Rounding absolute points instead of differences keeps errors from adding up along an outline, so
// a closed path ends exactly where it began.
std::int32_t Twips(double v) { return static_cast<std::int32_t>(std::lround(v)); }

// Bits needed for an index from 0 (no style) to `count`: 0 styles need 0 bits, 1 needs 1, 2 and 3
// need 2, 4 needs 3.
int BitsFor(std::uint32_t count) {
  int bits = 0;
  while ((1u << bits) <= count) ++bits;
  return bits;
}

void WriteGradient(BitWriter& w, const std::vector<GradientStop>& stops) {
  w.ub(0, 2);  // pad
  w.ub(0, 2);  // normal RGB interpolation
  // The count has 4 bits, so a gradient can have at most 15 stops. With the two fields before it,
  // it fills one byte.
  w.ub(static_cast<std::uint32_t>(stops.size()), 4);
  for (const GradientStop& stop : stops) {
    w.u8(stop.ratio);
    w.rgba(stop.color);
  }
}

void WriteFill(BitWriter& w, const Fill& fill) {
  // The values of Kind are the format's own fill type codes, so the enum is written as it is.
  w.u8(static_cast<std::uint8_t>(fill.kind));
  switch (fill.kind) {
    case Fill::Kind::Solid:
      w.rgba(fill.color);
      break;
    case Fill::Kind::Linear:
    case Fill::Kind::Radial:
      w.matrix(fill.matrix);
      WriteGradient(w, fill.stops);
      break;
    case Fill::Kind::ClippedBitmap:
      w.u16(fill.bitmap_id);
      w.matrix(fill.matrix);
      break;
  }
}

// Shape records; `fill_bits` 0 writes moves without style indices (a morph's
// end shape).
void WriteRecords(BitWriter& w, const Path& path, int fill_bits, int line_bits) {
  // Edges are stored relative to the pen, moves as absolute positions. The pen therefore has to
  // follow each segment, moves included.
  std::int32_t pen_x = 0, pen_y = 0;
  for (const Path::Segment& s : path.segments()) {
    if (s.move) {
      const bool styles = fill_bits > 0 || line_bits > 0;
      w.ub(0, 1);                  // style change
      w.ub(0, 1);                  // no new styles
      w.ub(styles && line_bits > 0 ? 1 : 0, 1);
      w.ub(styles && fill_bits > 0 ? 1 : 0, 1);  // fill style 1
      w.ub(styles && fill_bits > 0 ? 1 : 0, 1);  // fill style 0
      w.ub(1, 1);                  // move to
      // The 5-bit field holds the width of both coordinates; the larger need decides.
      const int bits = std::max({BitWriter::signedBits(s.x), BitWriter::signedBits(s.y), 1});
      w.ub(static_cast<std::uint32_t>(bits), 5);
      w.sb(s.x, bits);
      w.sb(s.y, bits);
      if (styles && fill_bits > 0) {
        // The indices follow in a fixed order: fill style 0, fill style 1, line style. Fill style
        // 0 is set to none, so an outline is filled from one side only.
        w.ub(0, fill_bits);
        w.ub(static_cast<std::uint32_t>(s.fill), fill_bits);
      }
      if (styles && line_bits > 0) w.ub(static_cast<std::uint32_t>(s.stroke), line_bits);
    } else if (s.curve) {
      // The end point is stored relative to the control point, not to the pen.
      const std::int32_t v[4] = {s.cx - pen_x, s.cy - pen_y, s.x - s.cx, s.y - s.cy};
      int bits = 2;
      for (std::int32_t d : v) bits = std::max(bits, BitWriter::signedBits(d));
      w.ub(1, 1);
      w.ub(0, 1);
      w.ub(static_cast<std::uint32_t>(bits - 2), 4);
      for (std::int32_t d : v) w.sb(d, bits);
    } else {
      const std::int32_t dx = s.x - pen_x, dy = s.y - pen_y;
      // Edge widths are stored less 2 in 4 bits, which gives the minimum of 2 and allows at most
      // 17. A step of 8000 twips needs 14 bits and is stored as 12.
      const int bits = std::max({2, BitWriter::signedBits(dx), BitWriter::signedBits(dy)});
      w.ub(1, 1);
      w.ub(1, 1);
      w.ub(static_cast<std::uint32_t>(bits - 2), 4);
      // The general form writes both differences, even when one of them is 0.
      w.ub(1, 1);  // general line
      w.sb(dx, bits);
      w.sb(dy, bits);
    }
    pen_x = s.x;
    pen_y = s.y;
  }
  // Six zero bits are a style change that changes nothing, which the format reads as the end. A
  // move cannot be mistaken for it, because its move flag is set. Aligning lets the next structure
  // start on a whole byte.
  w.ub(0, 6);  // end of shape
  w.align();
}

}  // namespace

Fill Fill::solid(swf::Rgba color) {
  Fill f;
  f.color = color;
  return f;
}

Fill Fill::linear(double x0, double y0, double x1, double y1, std::vector<GradientStop> stops) {
  Fill f;
  f.kind = Kind::Linear;
  // The gradient square is 32768 units wide, so this scale stretches it over the segment, with its
  // centre on the midpoint. From (0, 0) to (0, 6000) the scale is about 0.183 and the centre (0,
  // 3000), so -16384 lands on y = 0 and 16384 on y = 6000.
  const double length = std::hypot(x1 - x0, y1 - y0) / 32768.0;
  const double angle = std::atan2(y1 - y0, x1 - x0);
  f.matrix = {length * std::cos(angle), length * std::sin(angle), -length * std::sin(angle),
              length * std::cos(angle), (x0 + x1) / 2, (y0 + y1) / 2};
  f.stops = std::move(stops);
  return f;
}

Fill Fill::radial(double cx, double cy, double radius, std::vector<GradientStop> stops) {
  Fill f;
  f.kind = Kind::Radial;
  // Half the gradient square, 16384 units, maps to the radius.
  const double scale = radius / 16384.0;
  f.matrix = {scale, 0, 0, scale, cx, cy};
  f.stops = std::move(stops);
  return f;
}

Fill Fill::bitmap(std::uint16_t id, const swf::Matrix& matrix) {
  Fill f;
  f.kind = Kind::ClippedBitmap;
  f.bitmap_id = id;
  f.matrix = matrix;
  return f;
}

Path& Path::moveTo(double x, double y, int fill, int stroke) {
  // The styles are kept on the move alone; they hold for the edges after it until the next move.
  segments_.push_back({true, false, 0, 0, Twips(x), Twips(y), fill, stroke});
  return *this;
}

Path& Path::lineTo(double x, double y) {
  segments_.push_back({false, false, 0, 0, Twips(x), Twips(y), 0, 0});
  return *this;
}

Path& Path::curveTo(double cx, double cy, double x, double y) {
  segments_.push_back({false, true, Twips(cx), Twips(cy), Twips(x), Twips(y), 0, 0});
  return *this;
}

Path& Path::rect(double x0, double y0, double x1, double y1, int fill, int stroke) {
  // The last lineTo returns to the start explicitly, since WriteRecords does not close outlines
  // itself.
  return moveTo(x0, y0, fill, stroke).lineTo(x1, y0).lineTo(x1, y1).lineTo(x0, y1).lineTo(x0, y0);
}

Path& Path::circle(double cx, double cy, double r, int fill, int stroke) {
  // Eight quadratic arcs; the control point lies on the tangents' crossing.
  const double control = r / std::cos(std::numbers::pi / 8);
  moveTo(cx + r, cy, fill, stroke);
  for (int i = 1; i <= 8; ++i) {
    // Arc 1 has its control point at 22.5 degrees and ends at 45; arc 8 ends at 360, back at the
    // start.
    const double mid = (i - 0.5) * std::numbers::pi / 4, end = i * std::numbers::pi / 4;
    curveTo(cx + control * std::cos(mid), cy + control * std::sin(mid), cx + r * std::cos(end),
            cy + r * std::sin(end));
  }
  return *this;
}

// Needs at least one segment, as an empty path gives an inverted rectangle. Control points are
// included, so the box can be larger than a curve but not smaller.
swf::Rect Path::bounds(int margin) const {
  swf::Rect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const Segment& s : segments_) {
    // cx is 0 for moves and lines, so x stands in for it; otherwise the box would be pulled to the
    // origin.
    r.xmin = std::min({r.xmin, s.x, s.curve ? s.cx : s.x});
    r.ymin = std::min({r.ymin, s.y, s.curve ? s.cy : s.y});
    r.xmax = std::max({r.xmax, s.x, s.curve ? s.cx : s.x});
    r.ymax = std::max({r.ymax, s.y, s.curve ? s.cy : s.y});
  }
  return {r.xmin - margin, r.ymin - margin, r.xmax + margin, r.ymax + margin};
}

std::vector<std::uint8_t> defineShape3(std::uint16_t id, const std::vector<Fill>& fills,
                                       const std::vector<Stroke>& strokes, const Path& path) {
  BitWriter w;
  w.u16(id);
  int widest = 0;
  for (const Stroke& s : strokes) widest = std::max<int>(widest, s.width);
  // A stroke reaches half its width beyond the path: a width of 110 gives a margin of 56.
  w.rect(path.bounds(widest / 2 + 1));
  w.u8(static_cast<std::uint32_t>(fills.size()));
  for (const Fill& f : fills) WriteFill(w, f);
  w.u8(static_cast<std::uint32_t>(strokes.size()));
  for (const Stroke& s : strokes) {
    w.u16(s.width);
    w.rgba(s.color);
  }
  const int fill_bits = BitsFor(static_cast<std::uint32_t>(fills.size()));
  const int line_bits = BitsFor(static_cast<std::uint32_t>(strokes.size()));
  w.ub(static_cast<std::uint32_t>(fill_bits), 4);
  w.ub(static_cast<std::uint32_t>(line_bits), 4);
  WriteRecords(w, path, fill_bits, line_bits);
  return w.data();
}

std::vector<std::uint8_t> defineMorphShape(std::uint16_t id, swf::Rgba start_color, swf::Rgba end_color,
                                           const Path& start, const Path& end) {
  BitWriter styles;
  styles.u8(1);  // one fill
  styles.u8(0x00);
  styles.rgba(start_color);
  styles.rgba(end_color);
  styles.u8(0);  // no lines
  BitWriter start_edges;
  // One bit for fill indices and none for lines, matching the arguments to WriteRecords.
  start_edges.ub(1, 4);
  start_edges.ub(0, 4);
  WriteRecords(start_edges, start, 1, 0);
  BitWriter end_edges;
  // The end shape has no style indices because it shares the start shape's fill.
  end_edges.ub(0, 4);
  end_edges.ub(0, 4);
  WriteRecords(end_edges, end, 0, 0);

  BitWriter w;
  w.u16(id);
  w.rect(start.bounds(0));
  w.rect(end.bounds(0));
  const std::vector<std::uint8_t>& style_bytes = styles.data();
  const std::vector<std::uint8_t>& start_bytes = start_edges.data();
  // This offset lets a reader jump from just behind the field to the end shape's edges. It covers
  // the styles and start edges, which is why both are built in their own writers before their size
  // is written.
  w.u32(static_cast<std::uint32_t>(style_bytes.size() + start_bytes.size()));
  w.bytes(style_bytes);
  w.bytes(start_bytes);
  w.bytes(end_edges.data());
  return w.data();
}

}  // namespace tarnwick::demo
