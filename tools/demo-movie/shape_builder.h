// DefineShape3 and DefineMorphShape bodies from fill styles and paths given
// in twips.
#pragma once

#include <cstdint>
#include <vector>

#include "swf/geometry.h"

namespace tarnwick::demo {

struct GradientStop {
  std::uint8_t ratio;
  swf::Rgba color;
};

struct Fill {
  enum class Kind : std::uint8_t { Solid = 0x00, Linear = 0x10, Radial = 0x12, ClippedBitmap = 0x41 };
  Kind kind = Kind::Solid;
  swf::Rgba color;
  swf::Matrix matrix;  // gradient square (-16384..16384) or bitmap pixels to shape space
  std::vector<GradientStop> stops;
  std::uint16_t bitmap_id = 0;

  static Fill solid(swf::Rgba color);
  // A gradient from (x0, y0) to (x1, y1); radial: centre (x0, y0), radius
  // the distance.
  static Fill linear(double x0, double y0, double x1, double y1, std::vector<GradientStop> stops);
  static Fill radial(double cx, double cy, double radius, std::vector<GradientStop> stops);
  static Fill bitmap(std::uint16_t id, const swf::Matrix& matrix);
};

struct Stroke {
  std::uint16_t width = 20;
  swf::Rgba color;
};

// Absolute points in twips; every command after moveTo draws from the pen.
class Path {
 public:
  struct Segment {
    bool move = false;
    bool curve = false;
    std::int32_t cx = 0, cy = 0;  // control point of a curve
    std::int32_t x = 0, y = 0;
    int fill = 0;                 // 1-based style for moves, 0 for none
    int stroke = 0;
  };

  // Starts a new outline filled with fill style `fill` and stroked with line
  // style `stroke` (1-based, 0 for none).
  Path& moveTo(double x, double y, int fill, int stroke = 0);
  Path& lineTo(double x, double y);
  Path& curveTo(double cx, double cy, double x, double y);
  // Closed outlines.
  Path& rect(double x0, double y0, double x1, double y1, int fill, int stroke = 0);
  Path& circle(double cx, double cy, double r, int fill, int stroke = 0);

  const std::vector<Segment>& segments() const { return segments_; }
  swf::Rect bounds(int margin) const;

 private:
  std::vector<Segment> segments_;
};

// Tag bodies: DefineShape3 (code 32).
std::vector<std::uint8_t> defineShape3(std::uint16_t id, const std::vector<Fill>& fills,
                                       const std::vector<Stroke>& strokes, const Path& path);

// DefineMorphShape (code 46): a morph of one solid fill from `start` to `end`; both paths need the same
// commands (lines and curves pair up by position).
std::vector<std::uint8_t> defineMorphShape(std::uint16_t id, swf::Rgba start_color, swf::Rgba end_color,
                                           const Path& start, const Path& end);

}  // namespace tarnwick::demo
