// The steps of CompactFrames and BuildSharedColorTable that work on one frame
// (or one pair of frames) at a time, shared by the whole-image operations and
// by the streamed animation, which runs them as the frames arrive.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "gif/gif_image.h"

namespace tarnwick::gif::compaction {

// Orders a table by use over the given frames and drops the unused tail.
void OrderByUse(TGIFColorMap& map, const std::vector<TGIFSubImage*>& frames);

// Makes the pixels of f that show what p already shows transparent.
void HidePixels(TGIFImage& image, TGIFSubImage& f, const TGIFSubImage& p);

// Crops a transparent frame to the pixels that differ from its transparent
// index; clears the frame when none does.
void CropFrame(TGIFSubImage& f);

// Adds a delay to a frame's own, saturating at the 16-bit limit.
void HandOnDelay(TGIFGraphicControlExtension& to, unsigned delay);

// The second half of DropRedundant: extensions that carry nothing, and
// frames left without pixels and extensions.
void DropRedundantBlocks(TGIFImage& image);

struct UsageRecord {
  std::uint32_t count = 0;
  int oldIndex = 0;
  int newIndex = -1;
  Rgb color;
  const UsageRecord* master = nullptr;  // set on duplicates of an earlier colour
  std::uint32_t ColorNumber() const { return color.r + 256u * color.g + 65536u * color.b; }
};

// Usage of one colour table by the frames counted against it.
struct THistogram {
  std::vector<UsageRecord> records;
  std::vector<TGIFSubImage*> frames;
};

// Gathers the colour usage of all tables into one shared table.
class TColorMapOptimizer {
 public:
  explicit TColorMapOptimizer(TGIFImage& image) : image_(image) {}

  // A histogram with one record per entry of the table, counting nothing yet.
  THistogram& AddHistogram(const TGIFColorMap& map);
  // Counts the frame's pixels against the histogram. True when the frame is
  // transparent but shows no transparent pixel: it is to lose its transparency.
  bool Count(THistogram& histogram, TGIFSubImage& frame);
  // Orders the histogram's records by use and drops the unused ones.
  static void Trim(THistogram& histogram);
  // The shared table from all (trimmed) histograms.
  void BuildTable();
  // Old index to new index for the frames of a histogram.
  static std::array<std::uint8_t, 256> IndexMap(const THistogram& histogram);

  const std::vector<Rgb>& Table() const { return table_; }
  bool UsesTransparency() const { return uses_transparency_; }
  int TransparentIndex() const { return transparent_index_; }

  // Counting, table and remapping over the whole image.
  void Run();

 private:
  void Apply();

  TGIFImage& image_;
  std::deque<THistogram> histograms_;  // stable addresses for the gathered records
  std::vector<UsageRecord*> gathered_;
  std::vector<Rgb> table_;
  bool uses_transparency_ = false;
  int transparent_index_ = -1;
};

}  // namespace tarnwick::gif::compaction
