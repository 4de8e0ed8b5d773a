// Shapes as stored by DefineShape 1-4, DefineMorphShape 1-2 and the glyphs
// of DefineFont: style arrays and the edge records that reference them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "swf/geometry.h"
#include "swf/runtime_bitmap.h"

namespace tarnwick::swf {

enum class FillType : std::uint8_t {
  Solid = 0x00,
  LinearGradient = 0x10,
  RadialGradient = 0x12,
  FocalGradient = 0x13,
  RepeatingBitmap = 0x40,
  ClippedBitmap = 0x41,
  NonSmoothedRepeatingBitmap = 0x42,
  NonSmoothedClippedBitmap = 0x43,
};

bool isGradient(FillType type);
bool isBitmap(FillType type);
// Repeating (0x40, 0x42) as opposed to clipped bitmap fills.
bool isRepeatingBitmap(FillType type);
// Smoothed (0x40, 0x41) as opposed to non-smoothed bitmap fills.
bool isSmoothedBitmap(FillType type);

enum class SpreadMode : std::uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };
enum class InterpolationMode : std::uint8_t { Normal = 0, Linear = 1 };

struct GradientStop {
  std::uint8_t ratio = 0;  // 0..255 along the gradient square
  Rgba color;
};

// Gradients live in a square from -16384 to 16384 twips that `matrix`
// maps into shape space.
struct Gradient {
  Matrix matrix;
  SpreadMode spread = SpreadMode::Pad;
  InterpolationMode interpolation = InterpolationMode::Normal;
  std::vector<GradientStop> stops;
  double focal_point = 0.0;  // -1..1, focal gradients only
};

struct FillStyle {
  FillType type = FillType::Solid;
  Rgba color;                 // Solid
  Gradient gradient;          // gradient types
  std::uint16_t bitmap_id = 0;  // bitmap types (0xFFFF: no bitmap)
  Matrix bitmap_matrix;       // bitmap pixels to shape space (twips)
  // A bitmap made by script (beginBitmapFill) in place of `bitmap_id`.
  std::shared_ptr<const RuntimeBitmap> runtime_bitmap;
};

enum class CapStyle : std::uint8_t { Round = 0, None = 1, Square = 2 };
enum class JoinStyle : std::uint8_t { Round = 0, Bevel = 1, Miter = 2 };

struct LineStyle {
  std::uint16_t width = 0;  // twips
  Rgba color;
  // LineStyle2 (DefineShape4) only; the defaults are those of older shapes.
  CapStyle start_cap = CapStyle::Round;
  CapStyle end_cap = CapStyle::Round;
  JoinStyle join = JoinStyle::Round;
  double miter_limit = 3.0;
  bool no_hscale = false;
  bool no_vscale = false;
  bool pixel_hinting = false;
  bool no_close = false;
  std::optional<FillStyle> fill;  // a line filled with a fill style instead of `color`
};

struct ShapeStyles {
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
};

// Style indexes are 1-based into the current style arrays; 0 means none.
struct StyleChangeRecord {
  std::optional<std::int32_t> move_x;  // absolute move-to, twips (x and y set together)
  std::optional<std::int32_t> move_y;
  std::optional<std::uint32_t> fill_style0;
  std::optional<std::uint32_t> fill_style1;
  std::optional<std::uint32_t> line_style;
  std::optional<ShapeStyles> new_styles;  // replaces the current arrays
};

struct StraightEdgeRecord {
  std::int32_t dx = 0;
  std::int32_t dy = 0;
};

// A quadratic Bezier: control point and anchor point, each relative to the
// point before it.
struct CurvedEdgeRecord {
  std::int32_t control_dx = 0;
  std::int32_t control_dy = 0;
  std::int32_t anchor_dx = 0;
  std::int32_t anchor_dy = 0;
};

using ShapeRecord = std::variant<StyleChangeRecord, StraightEdgeRecord, CurvedEdgeRecord>;

struct Shape {
  std::uint16_t id = 0;
  int version = 1;  // DefineShape 1..4
  Rect bounds;
  Rect edge_bounds;  // DefineShape4; otherwise equal to bounds
  bool uses_fill_winding_rule = false;
  bool uses_non_scaling_strokes = false;
  bool uses_scaling_strokes = false;
  ShapeStyles styles;
  std::vector<ShapeRecord> records;
};

struct MorphGradientStop {
  std::uint8_t start_ratio = 0;
  Rgba start_color;
  std::uint8_t end_ratio = 0;
  Rgba end_color;
};

struct MorphFillStyle {
  FillType type = FillType::Solid;
  Rgba start_color, end_color;
  Matrix start_matrix, end_matrix;  // gradient or bitmap matrix
  SpreadMode spread = SpreadMode::Pad;
  InterpolationMode interpolation = InterpolationMode::Normal;
  std::vector<MorphGradientStop> stops;
  double start_focal_point = 0.0, end_focal_point = 0.0;
  std::uint16_t bitmap_id = 0;
};

struct MorphLineStyle {
  std::uint16_t start_width = 0, end_width = 0;
  Rgba start_color, end_color;
  CapStyle start_cap = CapStyle::Round;
  CapStyle end_cap = CapStyle::Round;
  JoinStyle join = JoinStyle::Round;
  double miter_limit = 3.0;
  bool no_hscale = false, no_vscale = false, pixel_hinting = false, no_close = false;
  std::optional<MorphFillStyle> fill;
};

// The start and end edges have the same number of edge records; the end
// edges carry no style changes other than moves. `ratio` of the placed
// object (0..65535) picks the shape between them.
struct MorphShape {
  std::uint16_t id = 0;
  int version = 1;  // DefineMorphShape 1..2
  Rect start_bounds, end_bounds;
  Rect start_edge_bounds, end_edge_bounds;
  bool uses_non_scaling_strokes = false;
  bool uses_scaling_strokes = false;
  std::vector<MorphFillStyle> fills;
  std::vector<MorphLineStyle> lines;
  std::vector<ShapeRecord> start_records;
  std::vector<ShapeRecord> end_records;
};

}  // namespace tarnwick::swf
