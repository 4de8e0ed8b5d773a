// Geometry and paint sources kept per character, so that drawing a frame
// again reuses everything built for the frames before it.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "swf/characters.h"
#include "swf/movie.h"
#include "swf/render/cairo_handles.h"
#include "swf/render/shape_geometry.h"
#include "swf/render/video_playback.h"

namespace tarnwick::swf::render {

// One halving of a fill's bitmap and the pattern that reads it.
struct MipLevel {
  SurfacePtr surface;
  PatternPtr pattern;
};

// The pattern of one gradient or bitmap fill, valid for one colour transform.
struct FillSource {
  bool ready = false;
  ColorTransform transform;
  bool aliased = false;  // a gradient's pattern depends on it
  PatternPtr pattern;
  SurfacePtr bitmap;  // the colour-transformed copy a bitmap pattern reads
  // Halvings of `bitmap` (level 1, 2, ...), made when a draw first needs them.
  std::vector<MipLevel> levels;
};

struct CachedShape {
  ShapeGeometry geometry;
  std::vector<FillSource> fills;  // parallel to geometry.fills
  std::vector<FillSource> lines;  // parallel to geometry.lines (filled lines)

  explicit CachedShape(ShapeGeometry g);
};

class CharacterCache {
 public:
  // Drops everything when `movie` is not the movie of the cached entries.
  // The cache keeps its movie alive, so that no other movie can take its
  // place in memory while entries point into it.
  void use(const std::shared_ptr<const Movie>& movie);
  const Movie* movie() const { return movie_.get(); }

  CachedShape& shape(const Shape& shape);
  CachedShape& morph(const MorphShape& morph, std::uint16_t ratio);
  // Null when the font has no such glyph.
  CachedShape* glyph(const Font& font, std::uint32_t index);
  // The bitmap of a character id, or null when there is none.
  const Bitmap* bitmap(std::uint16_t id) const;
  // The source of a bitmap placed on a display list by itself.
  FillSource& placedBitmap(const Bitmap& bitmap) { return placed_bitmaps_[&bitmap]; }
  VideoPlayback& video(const VideoStream& stream);

 private:
  std::shared_ptr<const Movie> movie_;
  std::unordered_map<const void*, std::unique_ptr<CachedShape>> shapes_;
  std::map<std::pair<const void*, std::uint16_t>, std::unique_ptr<CachedShape>> morphs_;
  std::map<std::pair<const void*, std::uint32_t>, std::unique_ptr<CachedShape>> glyphs_;
  std::unordered_map<const void*, FillSource> placed_bitmaps_;
  std::unordered_map<const void*, std::unique_ptr<VideoPlayback>> videos_;
};

}  // namespace tarnwick::swf::render
