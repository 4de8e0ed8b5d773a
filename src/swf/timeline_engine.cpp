#include "swf/timeline_engine.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "swf/action_runner.h"

namespace tarnwick::swf {
namespace {

// Bounds that keep a hostile movie from exhausting the stack, the memory or
// the time of one tick.
constexpr int kMaxNesting = 64;
constexpr std::int64_t kMaxLiveObjects = 20000;
constexpr int kMaxScriptsPerTick = 10000;
constexpr std::int64_t kMaxInstructionsPerTick = 200000;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::int64_t countObjects(const DisplayList& list) {
  std::int64_t n = 0;
  for (const auto& [depth, object] : list) {
    n += 1;
    if (object.timeline) n += countObjects(object.timeline->displayList());
  }
  return n;
}

}  // namespace

TimelineEngine::TimelineEngine(std::shared_ptr<const Movie> movie, bool force_root) : movie_(std::move(movie)) {
  root_ = std::make_shared<Timeline>();
  root_->frames_ = &movie_->frames();
  root_->frame_count_ = movie_->frameCount();
  forcing_root_ = force_root;
  enterFrame(*root_, 0, true, nullptr);
  runScripts();
  forcing_root_ = false;
}

// Children move on before their parent, so that a clip placed by this
// tick's frame shows its own first frame.
void TimelineEngine::tick(bool force_root) {
  forcing_root_ = force_root;
  advanceChildren(*root_);
  if (force_root) {
    if (root_->current_ + 1 < root_->frame_count_) enterFrame(*root_, root_->current_ + 1, true, nullptr);
  } else {
    advance(*root_);
  }
  runScripts();
  forcing_root_ = false;
}

void TimelineEngine::advance(Timeline& timeline) {
  if (!timeline.playing_ || !timeline.frames_) return;
  if (timeline.current_ + 1 < timeline.frame_count_) {
    enterFrame(timeline, timeline.current_ + 1, true, nullptr);
  } else if (timeline.frame_count_ > 1) {
    gotoFrame(timeline, 0);
  }
}

void TimelineEngine::advanceChildren(Timeline& timeline) {
  // Collected first: scripts never run here, but a child's advance must not
  // see this list change under it.
  std::vector<std::shared_ptr<Timeline>> children;
  for (auto& [depth, object] : timeline.list_) {
    if (object.timeline) children.push_back(object.timeline);
  }
  for (const auto& child : children) {
    if (child->removed_) continue;
    advanceChildren(*child);
    advance(*child);
  }
}

void TimelineEngine::runScripts() {
  instructions_left_ = kMaxInstructionsPerTick;
  for (int n = 0; n < kMaxScriptsPerTick && !queue_.empty(); ++n) {
    QueuedScript script = std::move(queue_.front());
    queue_.pop_front();
    if (script.timeline->removed_) continue;
    runActionBlock(*this, script.timeline, script.block->code);
  }
  queue_.clear();
}

void TimelineEngine::gotoFrame(Timeline& timeline, std::uint32_t frame) {
  if (forcing_root_ && &timeline == root_.get()) return;
  if (!timeline.frames_) return;
  frame = std::min(frame, timeline.frame_count_ - 1);
  if (frame == timeline.current_) return;
  if (frame > timeline.current_) {
    for (std::uint32_t f = timeline.current_ + 1; f <= frame; ++f) enterFrame(timeline, f, f == frame, nullptr);
    return;
  }
  // Back: rebuild the list from frame 0, keeping the instances that were
  // placed by the same tag so that their own timelines go on.
  DisplayList old = std::move(timeline.list_);
  timeline.list_.clear();
  for (std::uint32_t f = 0; f <= frame; ++f) enterFrame(timeline, f, f == frame, &old);
  for (auto& [depth, object] : old) discard(object);
}

void TimelineEngine::enterFrame(Timeline& timeline, std::uint32_t frame, bool run_scripts,
                                DisplayList* reusable) {
  timeline.current_ = frame;
  if (!timeline.frames_ || frame >= timeline.frames_->size()) return;
  const Frame& tags = (*timeline.frames_)[frame];
  for (const ControlTag& tag : tags.tags) {
    if (const auto* p = std::get_if<PlaceObject>(&tag)) {
      place(timeline, *p, frame, reusable);
    } else if (const auto* r = std::get_if<RemoveObject>(&tag)) {
      remove(timeline, r->depth);
    } else if (const auto* a = std::get_if<ActionBlock>(&tag); a && run_scripts) {
      // Init scripts run before the frame's own.
      auto at = a->init_sprite_id ? std::find_if(queue_.begin(), queue_.end(),
                                                 [](const QueuedScript& q) { return !q.block->init_sprite_id; })
                                  : queue_.end();
      queue_.insert(at, QueuedScript{timeline.shared_from_this(), a});
    }
  }
}

void TimelineEngine::place(Timeline& timeline, const PlaceObject& tag, std::uint32_t frame,
                           DisplayList* reusable) {
  const int depth = tag.depth;
  const auto existing = timeline.list_.find(depth);
  const bool exists = existing != timeline.list_.end();
  DisplayObject object;
  if (exists && tag.move) {
    object = existing->second;
  } else if (!tag.character_id) {
    return;  // nothing to modify at that depth
  }
  if (tag.character_id && (!tag.move || !exists || existing->second.character_id != *tag.character_id)) {
    const Character* character = movie_->character(*tag.character_id);
    if (!character || std::holds_alternative<Font>(*character)) return;
    if (!tag.move) object = DisplayObject{};
    object.depth = static_cast<std::uint16_t>(depth);
    object.character_id = *tag.character_id;
    object.character = character;
    object.placed_frame = frame;
    object.timeline.reset();
    // An instance placed by the same tag before a jump back goes on.
    if (reusable) {
      const auto old = reusable->find(depth);
      if (old != reusable->end() && old->second.character_id == object.character_id &&
          old->second.placed_frame == frame) {
        object.timeline = std::move(old->second.timeline);
        reusable->erase(old);
        live_objects_ -= 1;
      }
    }
    if (!object.timeline) object.timeline = makeTimeline(*character, timeline);
  }
  if (tag.matrix) object.matrix = *tag.matrix;
  if (tag.color_transform) object.color_transform = *tag.color_transform;
  if (tag.ratio) object.ratio = *tag.ratio;
  if (tag.name) object.name = *tag.name;
  if (tag.clip_depth) object.clip_depth = *tag.clip_depth;
  if (tag.filters) object.filters = *tag.filters;
  if (tag.blend_mode) object.blend_mode = *tag.blend_mode;
  if (tag.visible) object.visible = *tag.visible;
  if (tag.background_color) object.background_color = *tag.background_color;
  if (tag.cache_as_bitmap) object.cache_as_bitmap = true;

  if (exists) {
    if (existing->second.timeline != object.timeline) {
      discard(existing->second);
    } else {
      live_objects_ -= 1;
    }
    existing->second = std::move(object);
  } else {
    timeline.list_.emplace(depth, std::move(object));
  }
  live_objects_ += 1;
}

std::shared_ptr<Timeline> TimelineEngine::makeTimeline(const Character& character, Timeline& parent) {
  const auto* sprite = std::get_if<Sprite>(&character);
  const auto* button = std::get_if<Button>(&character);
  if (!sprite && !button) return nullptr;
  auto timeline = std::make_shared<Timeline>();
  timeline->nesting_ = parent.nesting_ + 1;
  timeline->parent_ = parent.weak_from_this();
  timeline->frame_count_ = 1;
  // Too deep (a sprite that contains itself) or too many objects: an empty
  // clip stands in.
  if (timeline->nesting_ > kMaxNesting || live_objects_ >= kMaxLiveObjects) return timeline;
  if (sprite) {
    timeline->frames_ = &sprite->frames;
    timeline->frame_count_ = sprite->frameCount();
    enterFrame(*timeline, 0, true, nullptr);
    return timeline;
  }
  for (const ButtonRecord& record : button->records) {
    if (!record.up) continue;
    const Character* child = movie_->character(record.character_id);
    if (!child || std::holds_alternative<Font>(*child) || live_objects_ >= kMaxLiveObjects) continue;
    DisplayObject object;
    object.depth = record.depth;
    object.character_id = record.character_id;
    object.character = child;
    object.matrix = record.matrix;
    object.color_transform = record.color_transform;
    object.filters = record.filters;
    object.blend_mode = record.blend_mode;
    object.timeline = makeTimeline(*child, *timeline);
    timeline->list_.insert_or_assign(record.depth, std::move(object));
    live_objects_ += 1;
  }
  return timeline;
}

void TimelineEngine::remove(Timeline& timeline, int depth) {
  auto it = timeline.list_.find(depth);
  if (it == timeline.list_.end()) return;
  discard(it->second);
  timeline.list_.erase(it);
}

void TimelineEngine::discard(DisplayObject& object) {
  live_objects_ -= 1;
  if (!object.timeline) return;
  live_objects_ -= countObjects(object.timeline->list_);
  // Scripts still queued for it, or running in it, see the flag and stop.
  std::vector<Timeline*> pending{object.timeline.get()};
  while (!pending.empty()) {
    Timeline* t = pending.back();
    pending.pop_back();
    t->removed_ = true;
    for (auto& [d, child] : t->list_) {
      if (child.timeline) pending.push_back(child.timeline.get());
    }
  }
}

std::string_view TimelineEngine::name(const Timeline& timeline) const {
  const auto parent = timeline.parent_.lock();
  if (!parent) return {};
  for (const auto& [depth, object] : parent->list_) {
    if (object.timeline.get() == &timeline) return object.name;
  }
  return {};
}

bool TimelineEngine::findLabel(const Timeline& timeline, std::string_view label, std::uint32_t& frame) const {
  if (!timeline.frames_) return false;
  for (std::uint32_t f = 0; f < timeline.frames_->size() && f < timeline.frame_count_; ++f) {
    for (const std::string& l : (*timeline.frames_)[f].labels) {
      if (equalsIgnoringCase(l, label)) {
        frame = f;
        return true;
      }
    }
  }
  return false;
}

std::shared_ptr<Timeline> TimelineEngine::resolveTarget(const std::shared_ptr<Timeline>& self,
                                                        std::string_view path) const {
  std::shared_ptr<Timeline> at = self;
  // Slash paths ("/a/b", "../c") or dot paths ("_root.a.b", "_parent.c").
  const bool slash = path.find('/') != std::string_view::npos || path.starts_with("..");
  const char separator = slash ? '/' : '.';
  if (slash && path.starts_with("/")) {
    at = root_;
    path.remove_prefix(1);
  }
  while (!path.empty() && at) {
    const std::size_t end = path.find(separator);
    const std::string_view part = path.substr(0, end);
    path = end == std::string_view::npos ? std::string_view{} : path.substr(end + 1);
    if (part.empty() || part == "this" || part == ".") continue;
    if (part == ".." || equalsIgnoringCase(part, "_parent")) {
      at = at->parent_.lock();
    } else if (equalsIgnoringCase(part, "_root") || equalsIgnoringCase(part, "_level0")) {
      at = root_;
    } else {
      std::shared_ptr<Timeline> found;
      for (const auto& [depth, object] : at->list_) {
        if (object.timeline && equalsIgnoringCase(object.name, part)) {
          found = object.timeline;
          break;
        }
      }
      at = found;
    }
  }
  return at;
}

}  // namespace tarnwick::swf
