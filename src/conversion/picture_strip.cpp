/*
 * Collects equally sized pictures as consecutive 24-bit rows, hands them over as one tall picture,
 * and cuts single pictures back out by row range.
 */
#include "conversion/picture_strip.h"

#include <algorithm>
#include <stdexcept>

namespace tarnwick::conversion {

PictureStrip::PictureStrip(int width, int height, std::int64_t max_rows)
    : width_(width), height_(height), max_rows_(max_rows) {}

bool PictureStrip::Add(const Picture& picture) {
  if (picture.width() != width_ || picture.height() != height_) {
    throw std::invalid_argument("picture of " + std::to_string(picture.width()) + "x" +
                                std::to_string(picture.height()) + " does not fit a strip of " +
                                std::to_string(width_) + " pixels wide, " +
                                std::to_string(height_) + " high");
  }
  // Counts the rows including the new picture. With 480-row pictures and a limit of 63000, the
  // 131st fits (62880) and the 132nd (63360) is refused.
  const std::int64_t rows = std::int64_t{height_} * (count_ + 1);
  if (rows > max_rows_) return false;
  if (rows * width_ > Picture::kMaxPixels) throw std::length_error("picture strip too large");
  // Only other depths are converted; a 24-bit picture is read in place through the reference.
  const Picture bgr = picture.bitsPerPixel() == 24 ? Picture() : picture.toBgr24();
  const Picture& source = picture.bitsPerPixel() == 24 ? picture : bgr;
  for (int y = 0; y < height_; ++y) {
    const auto row = source.row(y);
    rows_.insert(rows_.end(), row.begin(), row.end());
  }
  ++count_;
  return true;
}

Picture PictureStrip::Take() {
  Picture strip(width_, height_ * count_, 24);
  // Relies on bytes() holding the rows back to back, just as Add appended them.
  std::copy(rows_.begin(), rows_.end(), strip.bytes().begin());
  rows_ = {};
  count_ = 0;
  return strip;
}

Picture CutRows(const Picture& source, int top, int height) {
  if (top < 0 || height < 0 || top + height > source.height()) {
    throw std::out_of_range("rows outside the picture");
  }
  Picture part(source.width(), height, source.bitsPerPixel());
  // Indexed pixels are copied as they are, so they need the same colour table to keep their
  // colours.
  if (source.isIndexed()) part.setPalette(source.palette());
  for (int y = 0; y < height; ++y) {
    const auto row = source.row(top + y);
    std::copy(row.begin(), row.end(), part.row(y).begin());
  }
  return part;
}

}  // namespace tarnwick::conversion
