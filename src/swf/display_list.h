// The mutable side of a playing movie: timelines and their display lists.
// A renderer walks Player::root() (see player.h): each timeline's display
// list in depth order, descending into the timeline of every sprite or
// button it meets.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "swf/characters.h"
#include "swf/filters.h"
#include "swf/geometry.h"

namespace tarnwick::swf {

class Timeline;

struct DisplayObject {
  std::uint16_t depth = 0;
  std::uint16_t character_id = 0;
  const Character* character = nullptr;  // never null on a list; owned by the Movie
  Matrix matrix;                  // to the parent's space
  ColorTransform color_transform;  // combined with the parent's when drawn
  std::uint16_t ratio = 0;        // morph shapes: 0 = start, 65535 = end
  std::uint16_t clip_depth = 0;   // a mask for depths above this one up to clip_depth
  std::string name;
  std::vector<Filter> filters;
  BlendMode blend_mode = BlendMode::Normal;
  bool visible = true;
  std::optional<Rgba> background_color;  // opaque background of a cached bitmap
  bool cache_as_bitmap = false;
  // Sprites and buttons: their own display list (a button shows its up state).
  std::shared_ptr<Timeline> timeline;
  // Frame of the parent timeline at which this instance was placed; a
  // timeline that jumps back keeps instances that were already there.
  std::uint32_t placed_frame = 0;

  const Timeline* children() const { return timeline.get(); }
};

// Depth -> object, walked from the bottom (lowest depth) up.
using DisplayList = std::map<int, DisplayObject>;

class Timeline : public std::enable_shared_from_this<Timeline> {
 public:
  const DisplayList& displayList() const { return list_; }
  std::uint32_t currentFrame() const { return current_; }
  std::uint32_t frameCount() const { return frame_count_; }
  bool isPlaying() const { return playing_; }

 private:
  friend class TimelineEngine;

  const std::vector<Frame>* frames_ = nullptr;  // null: a button's fixed list
  DisplayList list_;
  std::uint32_t frame_count_ = 1;
  std::uint32_t current_ = 0;
  bool playing_ = true;
  bool removed_ = false;  // taken off its parent's list; its scripts stop
  int nesting_ = 0;       // 0 for the main timeline
  std::weak_ptr<Timeline> parent_;
};

}  // namespace tarnwick::swf
