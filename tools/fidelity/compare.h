// Comparing a rendered frame with a reference picture, two ways: strict (the
// case's own tolerance and outlier count over R, G, B and A) and near (at
// least 99 % of the pixels within 16 on every colour channel).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "tools/fidelity/corpus_cases.h"

namespace tarnwick::fidelity {

inline constexpr int kNearTolerance = 16;
inline constexpr double kNearShare = 0.99;

struct Comparison {
  bool same_size = false;
  bool strict = false;
  bool near = false;
  std::int64_t far_pixels = 0;  // pixels beyond the near tolerance
  int max_difference = 0;       // over every channel
};

// Both pictures 32 bits (blue, green, red, alpha).
Comparison compare(const Picture& expected, const Picture& actual, const std::vector<Check>& checks);

// Up to `limit` pixels where some channel differs by more than `tolerance`,
// one line each: "x,y expected r g b a ours r g b a", row by row.
std::vector<std::string> differingPixels(const Picture& expected, const Picture& actual, int tolerance,
                                         int limit);

// Reference, rendering and their difference (black where equal, brighter
// where they differ) side by side, 24 bits.
Picture sideBySide(const Picture& expected, const Picture& actual);

}  // namespace tarnwick::fidelity
