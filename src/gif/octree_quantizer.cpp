/*
 * Builds a palette by growing an octree whose nodes sit in one vector and refer to each other by
 * index. AddColor follows a colour's bits from the root to a leaf, creating missing nodes, adds
 * the colour to that leaf's sums and calls Reduce while there are too many leaves. Reduce folds a
 * node's children into it, and NewNode reuses the slots this frees. Palette turns each leaf's sums
 * into a mean colour.
 */
#include "gif/octree_quantizer.h"

#include <stdexcept>

namespace tarnwick::gif {

TColorQuantizer::TColorQuantizer(int maxColors) : max_colors_(maxColors) {
  if (maxColors < 1 || maxColors > 256)
    throw std::invalid_argument("octree needs 1 to 256 colours");
}

std::int32_t TColorQuantizer::NewNode(int level) {
  std::int32_t id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
    nodes_[static_cast<std::size_t>(id)] = TOctreeNode{};
  } else {
    id = static_cast<std::int32_t>(nodes_.size());
    nodes_.emplace_back();
  }
  TOctreeNode& node = nodes_[static_cast<std::size_t>(id)];
  // At level 8 all eight bits of each channel are used up, so such a leaf stands for one exact
  // colour. Nodes above it go to the head of their level's list, where Reduce finds the newest
  // first.
  if (level == 8) {
    node.leaf = true;
    ++leaves_;
  } else {
    node.nextReducible = reducible_[static_cast<std::size_t>(level)];
    reducible_[static_cast<std::size_t>(level)] = id;
  }
  return id;
}

void TColorQuantizer::FreeNode(std::int32_t node) { free_.push_back(node); }

void TColorQuantizer::AddColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const std::uint32_t color = r | (g << 8) | (b << 16);
  std::int32_t node = last_leaf_;
  // A repeated colour skips the walk. After a merge last_leaf_ is -1, because the remembered leaf
  // may have been freed.
  if (color != last_color_ || node < 0) {
    if (root_ < 0) root_ = NewNode(0);
    node = root_;
    for (int level = 0; !nodes_[static_cast<std::size_t>(node)].leaf; ++level) {
      const int shift = 7 - level;
      // One bit of each channel forms the child number: for (200, 100, 50) level 0 gives bits 1,
      // 0, 0, so child 4, and level 1 gives 1, 1, 0, so child 6.
      const int child = (((r >> shift) & 1) << 2) | (((g >> shift) & 1) << 1) | ((b >> shift) & 1);
      std::int32_t next =
          nodes_[static_cast<std::size_t>(node)].children[static_cast<std::size_t>(child)];
      if (next < 0) {
        next = NewNode(level + 1);  // may move nodes_: index again below
        nodes_[static_cast<std::size_t>(node)].children[static_cast<std::size_t>(child)] = next;
      }
      node = next;
    }
  }
  TOctreeNode& leaf = nodes_[static_cast<std::size_t>(node)];
  ++leaf.count;
  leaf.red += r;
  leaf.green += g;
  leaf.blue += b;
  last_color_ = color;
  last_leaf_ = node;
  while (leaves_ > max_colors_) Reduce();
}

void TColorQuantizer::AddPicture(const Picture& bgr24) {
  if (bgr24.bitsPerPixel() != 24) throw std::invalid_argument("octree input must be 24-bit");
  for (int y = 0; y < bgr24.height(); ++y) {
    const std::uint8_t* p = bgr24.row(y).data();
    for (int x = 0; x < bgr24.width(); ++x, p += 3) AddColor(p[2], p[1], p[0]);
  }
}

// Merges the most recently created node of the deepest level that still has
// reducible nodes into one leaf.
void TColorQuantizer::Reduce() {
  int level = 7;
  while (level > 0 && reducible_[static_cast<std::size_t>(level)] < 0) --level;
  // No deeper level has a reducible node left, so this node's children are all leaves and their
  // sums can simply be added.
  const std::int32_t id = reducible_[static_cast<std::size_t>(level)];
  if (id < 0) {
    throw std::logic_error("octree has more leaves than colours but nothing to merge");
  }
  TOctreeNode& node = nodes_[static_cast<std::size_t>(id)];
  reducible_[static_cast<std::size_t>(level)] = node.nextReducible;
  int children = 0;
  for (std::int32_t& child : node.children) {
    if (child < 0) continue;
    const TOctreeNode& c = nodes_[static_cast<std::size_t>(child)];
    node.count += c.count;
    node.red += c.red;
    node.green += c.green;
    node.blue += c.blue;
    FreeNode(child);
    child = -1;
    ++children;
  }
  node.leaf = true;
  // Five children becoming one leaf lower the count by 4. A single child lowers it by 0, which is
  // why AddColor calls Reduce in a loop.
  leaves_ -= children - 1;
  last_leaf_ = -1;
}

void TColorQuantizer::CollectPalette(std::int32_t id, std::vector<Rgb>& palette) const {
  const TOctreeNode& node = nodes_[static_cast<std::size_t>(id)];
  if (node.leaf) {
    palette.push_back(Rgb{static_cast<std::uint8_t>(node.red / node.count),
                          static_cast<std::uint8_t>(node.green / node.count),
                          static_cast<std::uint8_t>(node.blue / node.count)});
    return;
  }
  for (const std::int32_t child : node.children) {
    if (child >= 0) CollectPalette(child, palette);
  }
}

std::vector<Rgb> TColorQuantizer::Palette() const {
  std::vector<Rgb> palette;
  if (root_ >= 0) CollectPalette(root_, palette);
  return palette;
}

}  // namespace tarnwick::gif
