// Octree colour quantiser: builds a palette of at most maxColors entries from
// the colours added to it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "picture/picture.h"

namespace tarnwick::gif {

class TColorQuantizer {
 public:
  explicit TColorQuantizer(int maxColors);

  // Adds one pixel; merges nodes at once while there are more leaves than maxColors.
  void AddColor(std::uint8_t r, std::uint8_t g, std::uint8_t b);
  // Adds every pixel of a 24-bit picture, rows from the top, left to right.
  void AddPicture(const Picture& bgr24);
  int LeafCount() const { return leaves_; }
  // One entry per leaf (mean colour), depth first, children in index order.
  std::vector<Rgb> Palette() const;

 private:
  struct TOctreeNode {
    std::uint64_t count = 0;
    std::uint64_t red = 0, green = 0, blue = 0;
    std::array<std::int32_t, 8> children{-1, -1, -1, -1, -1, -1, -1, -1};
    std::int32_t nextReducible = -1;
    bool leaf = false;
  };

  std::int32_t NewNode(int level);
  void FreeNode(std::int32_t node);
  void Reduce();
  void CollectPalette(std::int32_t node, std::vector<Rgb>& palette) const;

  int max_colors_;
  int leaves_ = 0;
  std::int32_t root_ = -1;
  std::array<std::int32_t, 8> reducible_{-1, -1, -1, -1, -1, -1, -1, -1};  // list heads per level
  std::vector<TOctreeNode> nodes_;
  std::vector<std::int32_t> free_;
  // The leaf the previous colour reached; valid until the next merge.
  std::uint32_t last_color_ = 0xFFFFFFFFu;
  std::int32_t last_leaf_ = -1;
};

}  // namespace tarnwick::gif
