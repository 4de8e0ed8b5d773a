/*
 * Applies colour transforms to 8-bit colours and composes two of them into one.
 */
#include "swf/geometry.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::swf {
namespace {

std::uint8_t channel(double value, double mult, double add) {
  // The clamp comes before the cast, to keep it in range: 200 * 1.5 gives 300, stored as 255.
  return static_cast<std::uint8_t>(std::clamp(std::floor(value * mult + add), 0.0, 255.0));
}

}  // namespace

Rgba ColorTransform::apply(const Rgba& c) const {
  return {channel(c.r, r_mult, r_add), channel(c.g, g_mult, g_add), channel(c.b, b_mult, b_add),
          channel(c.a, a_mult, a_add)};
}

ColorTransform ColorTransform::operator*(const ColorTransform& inner) const {
  // The outer multiplier also scales the inner offset: 2 * 5 + 10 = 20.
  return {r_mult * inner.r_mult, g_mult * inner.g_mult, b_mult * inner.b_mult,
          a_mult * inner.a_mult,  r_mult * inner.r_add + r_add, g_mult * inner.g_add + g_add,
          b_mult * inner.b_add + b_add, a_mult * inner.a_add + a_add};
}

}  // namespace tarnwick::swf
