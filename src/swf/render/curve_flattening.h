// Cutting quadratic curves into straight pieces, in the shape's own space
// and single precision, the way the reference pictures were made: a curve
// whose control point lies within twice the tolerance of its chord stays
// one piece; any other is cut where equal steps of an approximate
// arc-length integral of its parabola fall, as many as keep every piece
// within the tolerance of the curve.
#pragma once

#include <algorithm>
#include <cmath>

namespace tarnwick::swf::render {

// The tolerance, in pixels of the shape's own space (1/20 of its twips).
inline constexpr float kCurveTolerance = 0.1f;

namespace detail {

// Approximations of the integral of (1 + 4x²)^-1/4 and of its inverse.
inline float parabolaIntegral(float x) {
  constexpr float d = 0.67f;
  return x / (1.0f - d + std::sqrt(std::sqrt(d * d * d * d + 0.25f * x * x)));
}

inline float parabolaInverseIntegral(float x) {
  constexpr float b = 0.39f;
  return x * (1.0f - b + std::sqrt(b * b + 0.25f * x * x));
}

}  // namespace detail

// Calls `point(x, y)` for each inner point of the curve from (x0, y0)
// through control (cx, cy) to (x1, y1); the end point is left to the caller.
template <typename Point>
void flattenQuadratic(float x0, float y0, float cx, float cy, float x1, float y1, float tolerance, Point&& point) {
  const float bx = x1 - x0, by = y1 - y0;
  if (bx == 0 && by == 0) return;
  const float off_chord = bx * (cy - y0) - by * (cx - x0);
  if (off_chord * off_chord / (bx * bx + by * by) <= tolerance * tolerance * 4) return;

  // The curve as a piece of the parabola y = x², from `from` to `to`.
  const float ddx = 2 * cx - x0 - x1, ddy = 2 * cy - y0 - y1;
  const float inverse_cross = 1.0f / (bx * ddy - by * ddx);
  const float from = ((cx - x0) * ddx + (cy - y0) * ddy) * inverse_cross;
  const float to = ((x1 - cx) * ddx + (y1 - cy) * ddy) * inverse_cross;
  const float scale = std::abs(bx * ddy - by * ddx) / (std::sqrt(ddx * ddx + ddy * ddy) * std::abs(to - from));
  const float integral_from = detail::parabolaIntegral(from), integral_to = detail::parabolaIntegral(to);
  const float integral_span = integral_to - integral_from;
  const float inverse_from = detail::parabolaInverseIntegral(integral_from);
  const float inverse_span_recip = 1.0f / (detail::parabolaInverseIntegral(integral_to) - inverse_from);
  const float count = std::ceil(0.5f * std::abs(integral_span) * std::sqrt(scale / tolerance));
  if (!std::isfinite(count)) return;
  const int pieces = static_cast<int>(std::min(count, 1024.0f));
  const float step = integral_span / count;
  for (int i = 1; i < pieces; ++i) {
    const float u = detail::parabolaInverseIntegral(integral_from + step * static_cast<float>(i));
    const float t = (u - inverse_from) * inverse_span_recip, s = 1.0f - t;
    point(x0 * (s * s) + cx * 2.0f * s * t + x1 * (t * t), y0 * (s * s) + cy * 2.0f * s * t + y1 * (t * t));
  }
}

}  // namespace tarnwick::swf::render
