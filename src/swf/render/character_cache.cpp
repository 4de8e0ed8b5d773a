#include "swf/render/character_cache.h"

#include "swf/morph.h"

namespace tarnwick::swf::render {
namespace {

// Morph shapes seen at many ratios keep at most this many of them.
constexpr std::size_t kMaxMorphFrames = 512;
// Decoders of this many video streams at most are kept open.
constexpr std::size_t kMaxVideoDecoders = 16;

}  // namespace

CachedShape::CachedShape(ShapeGeometry g)
    : geometry(std::move(g)), fills(geometry.fills.size()), lines(geometry.lines.size()) {}

void CharacterCache::use(const std::shared_ptr<const Movie>& movie) {
  if (movie == movie_) return;
  movie_ = movie;
  shapes_.clear();
  morphs_.clear();
  glyphs_.clear();
  placed_bitmaps_.clear();
  videos_.clear();
}

CachedShape& CharacterCache::shape(const Shape& shape) {
  auto& entry = shapes_[&shape];
  if (!entry) {
    entry = std::make_unique<CachedShape>(
        buildGeometry(shape.styles, shape.records, shape.uses_fill_winding_rule));
  }
  return *entry;
}

CachedShape& CharacterCache::morph(const MorphShape& morph, std::uint16_t ratio) {
  auto& entry = morphs_[{&morph, ratio}];
  if (!entry) {
    if (morphs_.size() > kMaxMorphFrames) {
      morphs_.clear();
      return this->morph(morph, ratio);
    }
    MorphFrame frame = interpolateMorph(morph, ratio);
    entry = std::make_unique<CachedShape>(buildGeometry(frame.styles, frame.records, false));
  }
  return *entry;
}

CachedShape* CharacterCache::glyph(const Font& font, std::uint32_t index) {
  if (index >= font.glyphs.size()) return nullptr;
  auto& entry = glyphs_[{&font, index}];
  if (!entry) entry = std::make_unique<CachedShape>(buildGlyphGeometry(font.glyphs[index].records));
  return entry.get();
}

const Bitmap* CharacterCache::bitmap(std::uint16_t id) const {
  return movie_ ? movie_->find<Bitmap>(id) : nullptr;
}

VideoPlayback& CharacterCache::video(const VideoStream& stream) {
  auto& entry = videos_[&stream];
  if (!entry) {
    if (videos_.size() > kMaxVideoDecoders) {
      videos_.clear();
      return video(stream);
    }
    entry = std::make_unique<VideoPlayback>(stream);
  }
  return *entry;
}

}  // namespace tarnwick::swf::render
