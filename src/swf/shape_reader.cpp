#include "swf/shape_reader.h"

#include <algorithm>
#include <string>

namespace tarnwick::swf {
namespace {

SpreadMode spreadMode(std::uint32_t bits) {
  return bits == 1 ? SpreadMode::Reflect : bits == 2 ? SpreadMode::Repeat : SpreadMode::Pad;
}

InterpolationMode interpolationMode(std::uint32_t bits) {
  return bits == 1 ? InterpolationMode::Linear : InterpolationMode::Normal;
}

Rgba color(ByteReader& in, int version) { return version >= 3 ? in.rgba() : in.rgb(); }

FillType fillType(std::uint8_t code) {
  switch (code) {
    case 0x00: case 0x10: case 0x12: case 0x13: case 0x40: case 0x41: case 0x42: case 0x43:
      return static_cast<FillType>(code);
    default:
      throw ParseError("unknown fill style type " + std::to_string(code));
  }
}

Gradient readGradient(ByteReader& in, int version, FillType type) {
  Gradient g;
  g.matrix = in.matrix();
  g.spread = spreadMode(in.ub(2));
  g.interpolation = interpolationMode(in.ub(2));
  const std::uint32_t count = in.ub(4);
  for (std::uint32_t i = 0; i < count; ++i) {
    GradientStop stop;
    stop.ratio = in.u8();
    stop.color = color(in, version);
    g.stops.push_back(stop);
  }
  if (type == FillType::FocalGradient) g.focal_point = in.fixed8();
  return g;
}

FillStyle readFillStyle(ByteReader& in, int version) {
  FillStyle f;
  f.type = fillType(in.u8());
  if (f.type == FillType::Solid) {
    f.color = color(in, version);
  } else if (isGradient(f.type)) {
    f.gradient = readGradient(in, version, f.type);
  } else {
    f.bitmap_id = in.u16();
    f.bitmap_matrix = in.matrix();
  }
  return f;
}

std::uint32_t styleCount(ByteReader& in, int version) {
  std::uint32_t count = in.u8();
  if (count == 0xFF && version >= 2) count = in.u16();
  return count;
}

// The flags of a LINESTYLE2 or MORPHLINESTYLE2 record, up to the fill; returns
// whether a fill style follows in place of the colour.
template <typename Style>
bool readLineStyle2Flags(ByteReader& in, Style& l) {
  l.start_cap = static_cast<CapStyle>(std::min<std::uint32_t>(in.ub(2), 2));
  l.join = static_cast<JoinStyle>(std::min<std::uint32_t>(in.ub(2), 2));
  const bool has_fill = in.flag();
  l.no_hscale = in.flag();
  l.no_vscale = in.flag();
  l.pixel_hinting = in.flag();
  in.ub(5);
  l.no_close = in.flag();
  l.end_cap = static_cast<CapStyle>(std::min<std::uint32_t>(in.ub(2), 2));
  if (l.join == JoinStyle::Miter) l.miter_limit = in.fixed8();
  return has_fill;
}

LineStyle readLineStyle(ByteReader& in, int version) {
  LineStyle l;
  l.width = in.u16();
  if (version < 4) {
    l.color = color(in, version);
    return l;
  }
  const bool has_fill = readLineStyle2Flags(in, l);
  if (has_fill) {
    l.fill = readFillStyle(in, version);
  } else {
    l.color = in.rgba();
  }
  return l;
}

ShapeStyles readStyles(ByteReader& in, int version) {
  ShapeStyles s;
  for (std::uint32_t n = styleCount(in, version); n > 0; --n) s.fills.push_back(readFillStyle(in, version));
  for (std::uint32_t n = styleCount(in, version); n > 0; --n) s.lines.push_back(readLineStyle(in, version));
  return s;
}

// Edge records up to the end record. New styles are read only for shapes
// of version 2 and later, as in the file format.
std::vector<ShapeRecord> readRecords(ByteReader& in, int version, int fill_bits, int line_bits) {
  std::vector<ShapeRecord> records;
  for (;;) {
    if (!in.flag()) {
      const std::uint32_t flags = in.ub(5);
      if (flags == 0) break;
      StyleChangeRecord s;
      if (flags & 0x01) {
        const int n = static_cast<int>(in.ub(5));
        s.move_x = in.sb(n);
        s.move_y = in.sb(n);
      }
      if (flags & 0x02) s.fill_style0 = in.ub(fill_bits);
      if (flags & 0x04) s.fill_style1 = in.ub(fill_bits);
      if (flags & 0x08) s.line_style = in.ub(line_bits);
      if ((flags & 0x10) && version >= 2) {
        s.new_styles = readStyles(in, version);
        fill_bits = static_cast<int>(in.ub(4));
        line_bits = static_cast<int>(in.ub(4));
      }
      records.emplace_back(std::move(s));
    } else if (in.flag()) {
      const int n = static_cast<int>(in.ub(4)) + 2;
      StraightEdgeRecord e;
      if (in.flag()) {
        e.dx = in.sb(n);
        e.dy = in.sb(n);
      } else if (in.flag()) {
        e.dy = in.sb(n);
      } else {
        e.dx = in.sb(n);
      }
      records.emplace_back(e);
    } else {
      const int n = static_cast<int>(in.ub(4)) + 2;
      CurvedEdgeRecord e;
      e.control_dx = in.sb(n);
      e.control_dy = in.sb(n);
      e.anchor_dx = in.sb(n);
      e.anchor_dy = in.sb(n);
      records.emplace_back(e);
    }
  }
  in.align();
  return records;
}

MorphFillStyle readMorphFillStyle(ByteReader& in) {
  MorphFillStyle f;
  f.type = fillType(in.u8());
  if (f.type == FillType::Solid) {
    f.start_color = in.rgba();
    f.end_color = in.rgba();
  } else if (isGradient(f.type)) {
    f.start_matrix = in.matrix();
    f.end_matrix = in.matrix();
    const std::uint8_t header = in.u8();
    f.spread = spreadMode((header >> 6) & 3);
    f.interpolation = interpolationMode((header >> 4) & 3);
    for (int i = 0; i < (header & 0x0F); ++i) {
      MorphGradientStop stop;
      stop.start_ratio = in.u8();
      stop.start_color = in.rgba();
      stop.end_ratio = in.u8();
      stop.end_color = in.rgba();
      f.stops.push_back(stop);
    }
    if (f.type == FillType::FocalGradient) {
      f.start_focal_point = in.fixed8();
      f.end_focal_point = in.fixed8();
    }
  } else {
    f.bitmap_id = in.u16();
    f.start_matrix = in.matrix();
    f.end_matrix = in.matrix();
  }
  return f;
}

MorphLineStyle readMorphLineStyle(ByteReader& in, int version) {
  MorphLineStyle l;
  l.start_width = in.u16();
  l.end_width = in.u16();
  if (version < 2) {
    l.start_color = in.rgba();
    l.end_color = in.rgba();
    return l;
  }
  const bool has_fill = readLineStyle2Flags(in, l);
  if (has_fill) {
    l.fill = readMorphFillStyle(in);
  } else {
    l.start_color = in.rgba();
    l.end_color = in.rgba();
  }
  return l;
}

}  // namespace

Shape readShape(ByteReader& in, int version) {
  Shape s;
  s.version = version;
  s.id = in.u16();
  s.bounds = in.rect();
  s.edge_bounds = s.bounds;
  if (version >= 4) {
    s.edge_bounds = in.rect();
    in.ub(5);
    s.uses_fill_winding_rule = in.flag();
    s.uses_non_scaling_strokes = in.flag();
    s.uses_scaling_strokes = in.flag();
  }
  s.styles = readStyles(in, version);
  const int fill_bits = static_cast<int>(in.ub(4));
  const int line_bits = static_cast<int>(in.ub(4));
  s.records = readRecords(in, version, fill_bits, line_bits);
  return s;
}

std::vector<ShapeRecord> readShapeWithoutStyles(ByteReader& in, int version) {
  const int fill_bits = static_cast<int>(in.ub(4));
  const int line_bits = static_cast<int>(in.ub(4));
  return readRecords(in, version, fill_bits, line_bits);
}

MorphShape readMorphShape(ByteReader& in, int version) {
  MorphShape m;
  m.version = version;
  m.id = in.u16();
  m.start_bounds = in.rect();
  m.end_bounds = in.rect();
  m.start_edge_bounds = m.start_bounds;
  m.end_edge_bounds = m.end_bounds;
  if (version >= 2) {
    m.start_edge_bounds = in.rect();
    m.end_edge_bounds = in.rect();
    in.ub(6);
    m.uses_non_scaling_strokes = in.flag();
    m.uses_scaling_strokes = in.flag();
  }
  const std::uint32_t offset = in.u32();
  const std::size_t end_edges_at = in.position() + offset;
  for (std::uint32_t n = styleCount(in, 2); n > 0; --n) m.fills.push_back(readMorphFillStyle(in));
  for (std::uint32_t n = styleCount(in, 2); n > 0; --n) m.lines.push_back(readMorphLineStyle(in, version));
  m.start_records = readShapeWithoutStyles(in, 1);
  // The offset normally points just past the start edges; trust it only
  // when it lands inside the tag.
  if (offset != 0 && end_edges_at < in.data().size()) in.seek(end_edges_at);
  m.end_records = readShapeWithoutStyles(in, 1);
  return m;
}

}  // namespace tarnwick::swf
