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
#include "swf/runtime_bitmap.h"
#include "swf/script_mask.h"
#include "swf/shape.h"
#include "swf/timeline_tags.h"

namespace tarnwick::swf {
namespace avm1 {
class Object;
}

class Timeline;
class Movie;
struct TextFieldState;

struct DisplayObject {
  int depth = 0;  // timeline depths 1..65535; script depths above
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
  // scrollRect: only this part of the object's own space shows, moved to its
  // origin (x, y, width, height in pixels).
  struct ScrollRect {
    double x = 0, y = 0, width = 0, height = 0;
  };
  std::optional<ScrollRect> scroll_rect;
  // Sprites and buttons: their own display list (a button shows its up state).
  std::shared_ptr<Timeline> timeline;
  // Frame of the parent timeline at which this instance was placed; a
  // timeline that jumps back keeps instances that were already there.
  std::uint32_t placed_frame = 0;
  // Moved or made by a script: the timeline no longer changes it.
  bool scripted = false;
  // The _xscale, _yscale (percent) and _rotation (degrees) a script last set, which the
  // matrix `made` came from: negative scales and exact angles survive while it is unchanged.
  struct Pose {
    double x_scale = 100, y_scale = 100, rotation = 0;
    Matrix made;
  };
  std::optional<Pose> script_pose;
  // Edit texts: the field's text and settings as scripts see and change them.
  std::shared_ptr<TextFieldState> text;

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
  bool removed() const { return removed_; }
  // Removed by its timeline, and still on its parent's list until the next
  // tick for its unload handlers.
  bool unloading() const { return unloading_; }

  // Shapes drawn by script (lineTo, beginFill...), below the children.
  std::shared_ptr<const Shape> drawing;  // null: nothing drawn
  // A bitmap attached by script, one pixel to 20 twips from the origin,
  // drawn above the drawing.
  std::shared_ptr<const RuntimeBitmap> bitmap;
  bool bitmap_smoothing = false;
  // The script object of this clip, made when a script first needs it.
  avm1::Object* script_object = nullptr;
  // setMask: this clip shows only where its mask's shapes are; a clip that
  // masks another is not drawn itself.
  MaskLinks mask_links;
  // The URL of the file loaded into this clip (empty: none).
  std::string url;
  // _lockroot: `_root` in the clips below names this clip.
  bool lock_root = false;

  std::shared_ptr<Timeline> parent() const { return parent_.lock(); }
  int depth() const { return depth_; }
  // The movie loaded into this clip, if any.
  const Movie* loadedMovie() const { return loaded_.get(); }

 private:
  friend class TimelineEngine;

  const std::vector<Frame>* frames_ = nullptr;  // null: a button's fixed list
  DisplayList list_;
  std::uint32_t frame_count_ = 1;
  std::uint32_t current_ = 0;
  std::uint32_t reached_ = 0;  // the furthest frame entered
  bool playing_ = true;
  bool loops_ = true;  // back to frame 0 after the last
  bool removed_ = false;  // taken off its parent's list; its scripts stop
  bool unloading_ = false;
  int nesting_ = 0;       // 0 for the root of a level
  int level_ = 0;         // the root of a level: its number
  std::weak_ptr<Timeline> parent_;
  int depth_ = 0;  // key on the parent's list
  std::uint16_t character_id_ = 0;
  const std::vector<ClipAction>* clip_actions_ = nullptr;
  std::uint64_t created_ = 0;  // creation order, for the order of events
  // Where its characters come from: a movie loaded into it or into one of
  // its parents (null: the player's movie). `loaded_` owns a loaded movie.
  const Movie* dictionary_ = nullptr;
  std::shared_ptr<const Movie> loaded_;
};

}  // namespace tarnwick::swf
