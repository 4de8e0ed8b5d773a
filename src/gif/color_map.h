// A GIF colour table: up to 256 RGB entries and a "sorted by use" flag.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/picture.h"

namespace tarnwick::gif {

// Bits needed for a table of n entries: 0 for none, else the smallest b >= 1
// with 2^b >= n.
int ColorTableBits(int count);

class TGIFColorMap {
 public:
  static constexpr int kMaxColors = 256;

  int Count() const { return static_cast<int>(colors_.size()); }
  bool Empty() const { return colors_.empty(); }
  const std::vector<Rgb>& Colors() const { return colors_; }
  const Rgb& operator[](int index) const { return colors_[static_cast<std::size_t>(index)]; }
  int BitsPerPixel() const { return ColorTableBits(Count()); }

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted) { sorted_ = sorted; }

  // Appends a colour and returns its index; clears the sorted flag.
  // Throws GIFException "Color table overflow" on a full table.
  int Add(Rgb color);
  // Replaces all entries (at most 256) and clears the sorted flag.
  void Assign(std::vector<Rgb> colors);
  void Clear();

 private:
  std::vector<Rgb> colors_;
  bool sorted_ = false;
};

}  // namespace tarnwick::gif
