// TGIFImage::CompactFrames: shrinks an animation before it is written.
#include <algorithm>
#include <array>
#include <limits>

#include "gif/frame_steps.h"
#include "gif/gif_image.h"
#include "gif/quick_sort.h"

namespace tarnwick::gif {
namespace {

struct Rect {
  int left, top, right, bottom;  // right and bottom exclusive
  // Also true for the inverted rectangle that Intersection yields for areas that do not meet.
  bool Empty() const { return right <= left || bottom <= top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

Rect FrameRect(const TGIFSubImage& f) {
  return {f.Left(), f.Top(), f.Left() + f.Width(), f.Top() + f.Height()};
}

// Columns 0 to 4 and 6 to 9 give left 6 and right 4, which Empty() reports as no overlap.
Rect Intersection(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// A frame without a graphic control counts as disposal 0, the value for no disposal specified.
int DisposalOf(const TGIFSubImage& f) {
  const TGIFGraphicControlExtension* gce = f.GraphicControlExtension();
  return gce ? gce->Disposal() : 0;
}

// One table entry during sorting; index remembers its place before the sort.
struct UsagePair {
  std::uint32_t count;
  int index;
};

// index has to lie in 0 to 255, because the cast would turn a larger one into a different index.
bool UsesIndex(const TGIFSubImage& f, int index) {
  const auto& data = f.Data();
  return std::find(data.begin(), data.end(), static_cast<std::uint8_t>(index)) != data.end();
}

// The table must have room for one more entry, since ChooseTransparentIndex may append black to
// it. An empty global table is refused as well.
bool CanTakeTransparentColor(const TGIFSubImage& f, const TGIFColorMap& global) {
  const int local = f.ColorMap.Count();
  if (local > 0) return local < 256;
  return global.Count() >= 1 && global.Count() <= 255;
}

// A transparent index for a frame that had none: black appended to its own
// table, or the index another global-table frame already uses.
int ChooseTransparentIndex(TGIFImage& image, TGIFSubImage& f) {
  if (!f.ColorMap.Empty()) return f.ColorMap.Add(Rgb{0, 0, 0});
  for (int i = 0; i < image.Count(); ++i) {
    const TGIFSubImage& other = image.Images()[i];
    if (&other != &f && other.ColorMap.Empty() && other.Transparent()) {
      return other.GraphicControlExtension()->TransparentColorIndex();
    }
  }
  return image.GlobalColorMap().Add(Rgb{0, 0, 0});
}

// Packs each colour as red + 256 * green + 65536 * blue, so Rgb{1, 2, 3} becomes 197121. Real
// colours stay below 0x01000000, so an outside value from there upwards cannot equal one.
std::array<std::uint32_t, 256> PackedColors(const TGIFColorMap& map, std::uint32_t outside) {
  std::array<std::uint32_t, 256> colors;
  colors.fill(outside);
  for (int i = 0; i < map.Count(); ++i) {
    const Rgb& c = map[i];
    colors[static_cast<std::size_t>(i)] = c.r | (c.g << 8) | (c.b << 16);
  }
  return colors;
}

// Loop blocks and graphic controls are not passive; DropRedundantBlocks decides on them by their
// contents and position.
bool IsPassiveExtension(const TGIFExtension& e) {
  return dynamic_cast<const TGIFCommentExtension*>(&e) != nullptr ||
         dynamic_cast<const TGIFUnknownAppExtension*>(&e) != nullptr;
}

// Searches by address because the list deletes by index. The reference is dead after Delete, hence
// the immediate return.
void DropExtension(TGIFSubImage& f, const TGIFExtension& extension) {
  TGIFExtensionList& list = f.Extensions();
  for (int i = 0; i < list.Count(); ++i) {
    if (&list[i] == &extension) {
      list.Delete(i);
      return;
    }
  }
}

}  // namespace

namespace compaction {

// ---- SortColorTables ----

void OrderByUse(TGIFColorMap& map, const std::vector<TGIFSubImage*>& frames) {
  const int n = map.Count();
  if (n <= 1) return;
  // Set before the early return below, so a table that is already in order is marked too.
  map.SetSorted(true);
  std::vector<UsagePair> pairs(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) pairs[static_cast<std::size_t>(i)] = {0, i};
  // Sized for every byte value, since a pixel may hold an index beyond the table; only the first n
  // counts are used.
  std::array<std::uint32_t, 256> counts{};
  for (const TGIFSubImage* f : frames) {
    for (const std::uint8_t p : f->Data()) ++counts[p];
  }
  for (int i = 0; i < n; ++i)
    pairs[static_cast<std::size_t>(i)].count = counts[static_cast<std::size_t>(i)];

  QuickSort(pairs, [](const UsagePair& a, const UsagePair& b) { return a.count > b.count; });
  bool inOrder = true;
  for (int k = 0; k < n; ++k) inOrder = inOrder && pairs[static_cast<std::size_t>(k)].index == k;
  if (inOrder) return;

  std::array<std::uint8_t, 256> remap{};
  // Starts as the identity, so pixels beyond the table keep their value.
  for (int i = 0; i < 256; ++i) remap[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  std::vector<Rgb> colors;
  int used = n;
  // k is the new place, pair.index the old one. Counts of 5, 0 and 9 give the order 2, 0, 1: remap
  // sends 2 to 0, 0 to 1 and 1 to 2. Since counts descend, the first zero marks the unused tail,
  // here used = 2.
  for (int k = 0; k < n; ++k) {
    const UsagePair& pair = pairs[static_cast<std::size_t>(k)];
    remap[static_cast<std::size_t>(pair.index)] = static_cast<std::uint8_t>(k);
    colors.push_back(map[pair.index]);
    if (pair.count == 0 && used == n) used = k;
  }
  for (TGIFSubImage* f : frames) {
    for (std::uint8_t& p : f->Data()) p = remap[p];
    if (f->Transparent()) {
      TGIFGraphicControlExtension& gce = *f->GraphicControlExtension();
      // Has to happen before Assign shortens the table, because SetTransparentColorIndex checks
      // the index against the table as it is now.
      gce.SetTransparentColorIndex(remap[static_cast<std::size_t>(gce.TransparentColorIndex())]);
    }
    // The imported picture still holds the old indices.
    f->DropCachedPicture();
  }
  colors.resize(static_cast<std::size_t>(used));
  map.Assign(std::move(colors));
  map.SetSorted(true);
}

// ---- HideUnchanged ----

void HidePixels(TGIFImage& image, TGIFSubImage& f, const TGIFSubImage& p) {
  if (f.Empty() || p.Empty()) return;
  const int pDisposal = DisposalOf(p);
  // With disposal 2 or 3 the pixels of p are gone from the screen when f is drawn, so f cannot
  // rely on them.
  if (pDisposal == 2 || pDisposal == 3) return;
  const Rect area = Intersection(FrameRect(f), FrameRect(p));
  if (area.Empty()) return;

  const bool wasTransparent = f.Transparent();
  // Here and in pHidden, -1 means that there is no transparent index; it equals no pixel value.
  int t = -1;
  if (wasTransparent) {
    t = f.GraphicControlExtension()->TransparentColorIndex();
  } else if (!CanTakeTransparentColor(f, image.GlobalColorMap())) {
    return;
  }
  const int pHidden = p.Transparent() ? p.GraphicControlExtension()->TransparentColorIndex() : -1;
  const TGIFColorMap& fMap = f.ActiveColorMap();
  const TGIFColorMap& pMap = p.ActiveColorMap();
  const bool sameMap = &fMap == &pMap;
  // Colours as numbers; indices outside a table get values that match nothing.
  // Black appended to f's table below needs no entry: no pixel holds it yet.
  const auto fColors = PackedColors(fMap, 0x01000000u);
  const auto pColors = PackedColors(pMap, 0x02000000u);

  for (int y = area.top; y < area.bottom; ++y) {
    std::uint8_t* fRow = f.Data().data() + static_cast<std::size_t>(y - f.Top()) *
                                               static_cast<std::size_t>(f.Width());
    const std::uint8_t* pRow = p.Data().data() + static_cast<std::size_t>(y - p.Top()) *
                                                     static_cast<std::size_t>(p.Width());
    for (int x = area.left; x < area.right; ++x) {
      std::uint8_t& fp = fRow[x - f.Left()];
      const int pp = pRow[x - p.Left()];
      // A hidden pixel of f needs no change, and a transparent pixel of p does not tell which
      // colour is on the screen.
      if (fp == t || pp == pHidden) continue;
      // Within one shared table equal indices are enough. Otherwise the packed colours decide, so
      // the same colour at different places in two tables still matches.
      if (!(sameMap && fp == pp) && fColors[fp] != pColors[static_cast<std::size_t>(pp)]) continue;
      // Chosen only at the first match, so a frame with nothing to hide gains neither a table
      // entry nor an extension.
      if (t < 0) t = ChooseTransparentIndex(image, f);
      fp = static_cast<std::uint8_t>(t);
    }
  }
  if (!wasTransparent && t >= 0) {
    TGIFGraphicControlExtension* gce = f.GraphicControlExtension();
    if (gce == nullptr) {
      gce = &f.Extensions().Add(std::make_unique<TGIFGraphicControlExtension>(f));
    }
    gce->SetTransparent(true);
    // An appended black entry is already in the table by now, so the range check of
    // SetTransparentColorIndex accepts its index.
    gce->SetTransparentColorIndex(t);
  }
  f.DropCachedPicture();
}

// ---- CropToChange ----

void CropFrame(TGIFSubImage& f) {
  // The frame must have a graphic control and be transparent; CompactFrames tests this before the
  // call.
  const int t = f.GraphicControlExtension()->TransparentColorIndex();
  const int w = f.Width();
  const int h = f.Height();
  // The bounds start inverted, so the first row with a visible pixel sets all four. right stays -1
  // when the whole frame is transparent.
  int left = w, top = h, right = -1, bottom = -1;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row =
        f.Data().data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    int first = 0;
    while (first < w && row[first] == t) ++first;
    if (first == w) continue;
    int last = w - 1;
    while (row[last] == t) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  if (right < 0) {
    f.Clear();
    return;
  }
  // Both ends are inclusive: a visible pixel in column 2 alone gives left = right = 2, hence a
  // width of 1 and a frame moved 2 to the right.
  const int cw = right - left + 1;
  const int ch = bottom - top + 1;
  // The kept pixels go into a new buffer because SetBounds replaces the one that src points into.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch));
  for (int y = 0; y < ch; ++y) {
    const std::uint8_t* src = f.Data().data() +
                              static_cast<std::size_t>(top + y) * static_cast<std::size_t>(w) +
                              static_cast<std::size_t>(left);
    std::copy_n(src, cw,
                pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(cw));
  }
  f.SetBounds(f.Left() + left, f.Top() + top, cw, ch, std::move(pixels));
}

// Delays of 65000 and 1000 give 65535. The sum is formed as unsigned, so it can pass the 16-bit
// limit before it is capped.
void HandOnDelay(TGIFGraphicControlExtension& to, unsigned delay) {
  // Handed-on delays saturate instead of wrapping around.
  to.DelayTime = static_cast<std::uint16_t>(
      std::min<unsigned>(to.DelayTime + delay, std::numeric_limits<std::uint16_t>::max()));
}

// ---- DropRedundant ----

void DropRedundantBlocks(TGIFImage& image) {
  TGIFImageList& images = image.Images();
  // Runs from the end so that Delete does not shift frames still to be visited, and so that the
  // other frames are settled when frame 0 decides about its loop block.
  for (int i = images.Count() - 1; i >= 0; --i) {
    TGIFSubImage& f = images[i];
    TGIFExtensionList& list = f.Extensions();
    for (int e = list.Count() - 1; e >= 0; --e) {
      const bool isLoop = dynamic_cast<const TGIFAppExtNSLoop*>(&list[e]) != nullptr;
      // A loop block stays only on the first frame, and only while there are other frames to
      // repeat.
      if (IsPassiveExtension(list[e]) || (isLoop && !(i == 0 && images.Count() > 1)))
        list.Delete(e);
    }
    if (const TGIFGraphicControlExtension* gce = f.GraphicControlExtension()) {
      // For a lone frame delay and disposal do not count, but transparency or user input still
      // keeps the block.
      const bool single = images.Count() == 1;
      if ((gce->DelayTime == 0 || single) && !gce->Transparent() && !gce->UserInput() &&
          (gce->Disposal() < 2 || single)) {
        DropExtension(f, *gce);
      }
    }
    // Tested after the deletions above, since a frame without pixels stays as long as it carries
    // an extension.
    if (f.Empty() && list.Count() == 0) images.Delete(i);
  }
}

}  // namespace compaction

using namespace compaction;

void TGIFImage::CompactFrames(CompactSteps steps, gif::PaletteMode reduction) {
  if (images_.Count() == 0) return;
  Progress("Optimizing...", 0);

  if (steps.Contains(CompactStep::SortColorTables)) {
    if (!GlobalColorMap().Empty()) {
      // Only frames without a table of their own have indices that refer to the global one.
      std::vector<TGIFSubImage*> counted;
      for (int i = 0; i < images_.Count(); ++i) {
        if (images_[i].ColorMap.Empty()) counted.push_back(&images_[i]);
      }
      OrderByUse(GlobalColorMap(), counted);
    }
    for (int i = 0; i < images_.Count(); ++i) {
      TGIFSubImage& f = images_[i];
      if (!f.ColorMap.Empty()) OrderByUse(f.ColorMap, {&f});
    }
  }
  Progress("Optimizing...", 20);

  if (steps.Contains(CompactStep::DropRedundant)) {
    for (int i = 0; i < images_.Count(); ++i) {
      TGIFSubImage& f = images_[i];
      // A transparent index that no pixel holds hides nothing, so clearing the flag changes no
      // visible pixel.
      if (f.Transparent() && !UsesIndex(f, f.GraphicControlExtension()->TransparentColorIndex())) {
        f.GraphicControlExtension()->SetTransparent(false);
      }
    }
    for (int i = 0; i + 1 < images_.Count(); ++i) {
      TGIFSubImage& f = images_[i];
      const TGIFSubImage& next = images_[i + 1];
      TGIFGraphicControlExtension* gce = f.GraphicControlExtension();
      if (gce == nullptr || (gce->Disposal() != 2 && gce->Disposal() != 3) || next.Transparent())
        continue;
      const Rect common = Intersection(FrameRect(f), FrameRect(next));
      if (!common.Empty() && common == FrameRect(next)) gce->SetDisposal(0);
    }
  }
  Progress("Optimizing...", 40);

  if (steps.Contains(CompactStep::HideUnchanged)) {
    // Goes from last to first so that the earlier frame still has its original pixels when it is
    // compared. In the other direction, a pixel hidden in frame 1 would look transparent to frame
    // 2 and block the match.
    for (int i = images_.Count() - 1; i >= 1; --i) {
      int b = i - 1;
      // A frame with disposal 3 is undone before the next is drawn, so the search goes back past
      // it. If frames 1 and 2 have disposal 3, frame 3 is compared with frame 0.
      while (b > 0 && images_[b].GraphicControlExtension() != nullptr &&
             DisposalOf(images_[b]) == 3)
        --b;
      HidePixels(*this, images_[i], images_[b]);
    }
  }
  Progress("Optimizing...", 60);

  // Comes after HideUnchanged, whose transparent pixels widen the margins that can be cut off
  // here.
  if (steps.Contains(CompactStep::CropToChange)) {
    for (int i = images_.Count() - 1; i >= 0; --i) {
      TGIFSubImage& f = images_[i];
      if (f.Empty() || !f.Transparent()) continue;
      // Read before CropFrame, which clears a fully transparent frame together with its
      // extensions.
      const unsigned delay = f.GraphicControlExtension()->DelayTime;
      CropFrame(f);
      if (!f.Empty()) continue;
      if (i > 0) {
        if (TGIFGraphicControlExtension* before = images_[i - 1].GraphicControlExtension()) {
          HandOnDelay(*before, delay);
        }
      }
      images_.Delete(i);
    }
  }
  Progress("Optimizing...", 80);

  if (steps.Contains(CompactStep::DropRedundant)) {
    DropRedundantBlocks(*this);
  } else if (steps.Contains(CompactStep::LimitColors)) {
    switch (reduction) {
      case gif::PaletteMode::PaletteNone:
      case gif::PaletteMode::PaletteWeb216:
      case gif::PaletteMode::PaletteMonochrome:
      case gif::PaletteMode::PaletteOctree: break;
      default: throw GIFException(messages::kInvalidReduction);
    }
  }
  Progress("Optimizing...", 100);
}

}  // namespace tarnwick::gif
