// TGIFImage::BuildSharedColorTable: one global colour table for all frames.
#include <array>
#include <cstdlib>

#include "gif/frame_steps.h"
#include "gif/gif_image.h"
#include "gif/quick_sort.h"

namespace tarnwick::gif {
namespace compaction {

// Makes one record for each entry of the map, ready for Count to add to. TStreamedAnimation keeps
// the address of the result while more histograms are added, so histograms_ must be a container
// that leaves its elements in place as it grows.
THistogram& TColorMapOptimizer::AddHistogram(const TGIFColorMap& map) {
  THistogram& h = histograms_.emplace_back();
  h.records.resize(static_cast<std::size_t>(map.Count()));
  for (int i = 0; i < map.Count(); ++i) {
    h.records[static_cast<std::size_t>(i)].oldIndex = i;
    h.records[static_cast<std::size_t>(i)].color = map[i];
  }
  return h;
}

// Adds the frame's pixels to the histogram, leaving out transparent ones so that they claim no
// table entry. Returns true when the frame is marked transparent but no pixel uses the transparent
// index; the caller then has to remove the marking.
bool TColorMapOptimizer::Count(THistogram& histogram, TGIFSubImage& frame) {
  histogram.frames.push_back(&frame);
  const TGIFGraphicControlExtension* gce =
      frame.Transparent() ? frame.GraphicControlExtension() : nullptr;
  const int hidden = gce ? gce->TransparentColorIndex() : -1;
  const int count = static_cast<int>(histogram.records.size());
  std::array<std::uint32_t, 256> uses{};
  for (const std::uint8_t p : frame.Data()) ++uses[p];
  const bool sawHidden = hidden >= 0 && uses[static_cast<std::size_t>(hidden)] > 0;
  // Cleared before the range check, so a transparent index beyond the table is not taken for a
  // stray one.
  if (hidden >= 0) uses[static_cast<std::size_t>(hidden)] = 0;
  bool outside = false;
  for (int i = count; i < 256; ++i) outside = outside || uses[static_cast<std::size_t>(i)] > 0;
  if (outside) {
    // Indices outside the table become 0, with a warning for each.
    uses.fill(0);
    for (std::uint8_t& p : frame.Data()) {
      if (p == hidden) continue;
      if (p >= count) {
        image_.Warning(messages::kColorNotInTable);
        p = 0;
      }
      ++uses[p];
    }
  }
  for (int i = 0; i < count; ++i)
    histogram.records[static_cast<std::size_t>(i)].count += uses[static_cast<std::size_t>(i)];
  if (sawHidden) uses_transparency_ = true;
  return gce != nullptr && !sawHidden;
}

// Sorts by falling count and cuts off the unused records at the end. Each record carries its
// oldIndex, so IndexMap still works after the reordering.
void TColorMapOptimizer::Trim(THistogram& histogram) {
  QuickSort(histogram.records,
            [](const UsageRecord& a, const UsageRecord& b) { return a.count > b.count; });
  std::size_t kept = 0;
  while (kept < histogram.records.size() && histogram.records[kept].count > 0) ++kept;
  histogram.records.resize(kept);
  histogram.records.shrink_to_fit();
}

void TColorMapOptimizer::BuildTable() {
  const auto byCount = [](const UsageRecord* a, const UsageRecord* b) {
    return a->count > b->count;
  };
  for (THistogram& h : histograms_) {
    for (UsageRecord& r : h.records) gathered_.push_back(&r);
  }

  // Sorting by colour number makes equal colours neighbours, so one pass can pool them. Three
  // equal records with counts 5, 3 and 2 end as 10, 0 and 0, the last two pointing to the first as
  // their master.
  QuickSort(gathered_, [](const UsageRecord* a, const UsageRecord* b) {
    return a->ColorNumber() > b->ColorNumber();
  });
  UsageRecord* distinct = nullptr;
  for (UsageRecord* r : gathered_) {
    if (distinct != nullptr && r->color == distinct->color) {
      distinct->count += r->count;
      r->count = 0;
      r->master = distinct;
    } else {
      distinct = r;
    }
  }

  QuickSort(gathered_, byCount);
  // With transparency one of the 256 places is held back for the entry appended at the end, whose
  // index is then at most 255 and still fits a byte.
  const std::size_t limit = uses_transparency_ ? 255 : 256;
  for (UsageRecord* r : gathered_) {
    // Counts fall along the list, so the first zero means that only pooled duplicates remain.
    if (table_.size() == limit || r->count == 0) break;
    r->newIndex = static_cast<int>(table_.size());
    table_.push_back(r->color);
  }
  for (UsageRecord* r : gathered_) {
    // Handles colours that found the table full. Duplicates wait for the loop after this one,
    // since their master may get its index only here.
    if (r->newIndex >= 0 || r->master != nullptr) continue;
    int best = 0;
    int bestDistance = -1;
    for (std::size_t k = 0; k < table_.size(); ++k) {
      const Rgb& c = table_[k];
      const int distance = std::abs((c.r - r->color.r) + (c.g - r->color.g) + (c.b - r->color.b));
      if (bestDistance < 0 || distance < bestDistance) {
        bestDistance = distance;
        best = static_cast<int>(k);
      }
    }
    r->newIndex = best;
  }
  for (UsageRecord* r : gathered_) {
    if (r->master != nullptr) r->newIndex = r->master->newIndex;
  }
  if (uses_transparency_) {
    // Appended after the search above, so no visible colour can be mapped to this entry.
    transparent_index_ = static_cast<int>(table_.size());
    table_.push_back(Rgb{0, 0, 0});
  }
}

// Valid once BuildTable has set the new indices. Old indices without a record give 0; no counted
// pixel uses them, and the transparent index is replaced separately by the callers.
std::array<std::uint8_t, 256> TColorMapOptimizer::IndexMap(const THistogram& histogram) {
  std::array<std::uint8_t, 256> map{};
  for (const UsageRecord& r : histogram.records) {
    map[static_cast<std::size_t>(r.oldIndex)] = static_cast<std::uint8_t>(r.newIndex);
  }
  return map;
}

// Moves the frames over to the table from BuildTable. The list of old transparent indices is
// filled by histogram and then by frame, and the rewriting loop reads it in the same order through
// hi and fi.
void TColorMapOptimizer::Apply() {
  // Old transparent indices, read before the tables change.
  std::vector<std::vector<int>> hidden;
  for (const THistogram& h : histograms_) {
    std::vector<int>& list = hidden.emplace_back();
    for (const TGIFSubImage* f : h.frames) {
      list.push_back(f->Transparent() ? f->GraphicControlExtension()->TransparentColorIndex() : -1);
    }
  }
  for (int i = 0; i < image_.Count(); ++i) image_.Images()[i].ColorMap.Clear();
  image_.GlobalColorMap().Assign(table_);
  image_.GlobalColorMap().SetSorted(true);

  std::size_t hi = 0;
  for (const THistogram& h : histograms_) {
    const std::array<std::uint8_t, 256> map = IndexMap(h);
    for (std::size_t fi = 0; fi < h.frames.size(); ++fi) {
      TGIFSubImage& f = *h.frames[fi];
      // No pixel byte equals -1, so a frame without transparency passes entirely through the map.
      const int old = uses_transparency_ ? hidden[hi][fi] : -1;
      for (std::uint8_t& p : f.Data()) {
        p = p == old ? static_cast<std::uint8_t>(transparent_index_) : map[p];
      }
      if (old >= 0) f.GraphicControlExtension()->SetTransparentColorIndex(transparent_index_);
    }
    ++hi;
  }
  for (int i = 0; i < image_.Count(); ++i) image_.Images()[i].DropCachedPicture();
}

// Frames that rely on the global table share one histogram, while each frame with its own table
// gets a separate one. Empty frames are left out of the counting.
void TColorMapOptimizer::Run() {
  const auto count = [this](THistogram& h, TGIFSubImage& f) {
    if (Count(h, f)) {
      f.GraphicControlExtension()->SetTransparentColorIndex(0);
      f.GraphicControlExtension()->SetTransparent(false);
    }
  };
  const TGIFColorMap& global = image_.GlobalColorMap();
  if (!global.Empty()) {
    THistogram& h = AddHistogram(global);
    for (int i = 0; i < image_.Count(); ++i) {
      TGIFSubImage& f = image_.Images()[i];
      if (!f.Empty() && f.ColorMap.Empty()) count(h, f);
    }
    if (h.frames.empty()) histograms_.pop_back();
  }
  for (int i = 0; i < image_.Count(); ++i) {
    TGIFSubImage& f = image_.Images()[i];
    if (f.Empty() || f.ColorMap.Empty()) continue;
    count(AddHistogram(f.ColorMap), f);
  }
  // All trimming has to be finished before BuildTable, which gathers pointers into the record
  // vectors; resizing one later would leave them dangling.
  for (THistogram& h : histograms_) Trim(h);
  BuildTable();
  Apply();
}

}  // namespace compaction

void TGIFImage::BuildSharedColorTable() {
  compaction::TColorMapOptimizer optimizer(*this);
  optimizer.Run();
}

}  // namespace tarnwick::gif
