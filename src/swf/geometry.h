// Plain records shared by every part of a movie: rectangles, colours,
// transformation matrices and colour transforms, in the units of the file
// (coordinates in twips, 1/20 of a pixel).
#pragma once

#include <cstdint>

namespace tarnwick::swf {

struct Rect {
  std::int32_t xmin = 0;
  std::int32_t ymin = 0;
  std::int32_t xmax = 0;
  std::int32_t ymax = 0;
  std::int32_t width() const { return xmax - xmin; }
  std::int32_t height() const { return ymax - ymin; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty (the file's ScaleX, RotateSkew0,
// RotateSkew1, ScaleY, TranslateX, TranslateY; translation in twips). The
// same layout as cairo_matrix_t's xx, yx, xy, yy, x0, y0.
struct Matrix {
  double a = 1.0;
  double b = 0.0;
  double c = 0.0;
  double d = 1.0;
  double tx = 0.0;
  double ty = 0.0;

  // The matrix that applies `inner` first and then this one.
  Matrix operator*(const Matrix& inner) const {
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,
            a * inner.c + c * inner.d, b * inner.c + d * inner.d,
            a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }
  friend bool operator==(const Matrix&, const Matrix&) = default;
};

// Each channel becomes clamp(value * mult + add) with add in 0..255 units.
struct ColorTransform {
  double r_mult = 1.0;
  double g_mult = 1.0;
  double b_mult = 1.0;
  double a_mult = 1.0;
  double r_add = 0.0;
  double g_add = 0.0;
  double b_add = 0.0;
  double a_add = 0.0;

  Rgba apply(const Rgba& c) const;
  // The transform that applies `inner` first and then this one.
  ColorTransform operator*(const ColorTransform& inner) const;
  bool isIdentity() const { return *this == ColorTransform{}; }
  friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

}  // namespace tarnwick::swf
