/*
 * Sizes colour tables and replaces or extends their entries, dropping the sorted flag with each
 * change.
 */
#include "gif/color_map.h"

#include <stdexcept>

#include "gif/gif_exception.h"

namespace tarnwick::gif {

int ColorTableBits(int count) {
  if (count <= 0) return 0;
  // Starting at 1 gives a single colour one bit; 5 colours need 3, since 4 < 5 <= 8.
  int bits = 1;
  while ((1 << bits) < count) ++bits;
  return bits;
}

int TGIFColorMap::Add(Rgb color) {
  if (Count() >= kMaxColors) throw GIFException(messages::kColorTableOverflow);
  colors_.push_back(color);
  sorted_ = false;
  return Count() - 1;
}

void TGIFColorMap::Assign(std::vector<Rgb> colors) {
  // Checked before the move, so a throw leaves the old entries and flag untouched.
  if (colors.size() > static_cast<std::size_t>(kMaxColors)) {
    throw GIFException(messages::kColorTableOverflow);
  }
  colors_ = std::move(colors);
  sorted_ = false;
}

void TGIFColorMap::Clear() {
  colors_.clear();
  sorted_ = false;
}

}  // namespace tarnwick::gif
