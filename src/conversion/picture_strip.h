// The pictures of a "Best" animation, one below the other in one 24-bit
// strip, so that they can share one palette.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/picture.h"

namespace tarnwick::conversion {

class PictureStrip {
 public:
  // Pictures of width x height; the strip grows to at most `max_rows` rows.
  PictureStrip(int width, int height, std::int64_t max_rows);

  // Adds a picture below the others. Returns false, leaving the strip as it
  // was, when it would grow beyond the row limit. Throws
  // std::invalid_argument for a picture of another size.
  bool Add(const Picture& picture);

  int count() const { return count_; }
  int frame_height() const { return height_; }

  // The strip as one 24-bit picture; the strip is empty afterwards.
  Picture Take();

 private:
  int width_;
  int height_;
  std::int64_t max_rows_;
  int count_ = 0;
  std::vector<std::uint8_t> rows_;  // B,G,R rows, width_ * 3 bytes each
};

// Rows top to top + height - 1 of `source` as a picture of their own (with
// the colour table of an indexed source).
Picture CutRows(const Picture& source, int top, int height);

}  // namespace tarnwick::conversion
