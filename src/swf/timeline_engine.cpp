/*
 * Plays SWF timelines: applies each entered frame's placement and removal tags to a clip's display
 * list, keyed by depth, and runs the scripts that result. Scripts are mostly queued while lists
 * change and run afterwards, first to last, by runScripts. A tick drops clips held over from the
 * last one, advances the others newest first and the main timeline after them, then runs scripts,
 * timers and due loads. live_objects_ has to follow insertions and removals, since it caps what
 * may be created. The later methods serve scripts, which find, make, move, mask and remove clips.
 */
#include "swf/timeline_engine.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "swf/avm1/case_fold.h"
#include "swf/avm1/clip_object.h"
#include "swf/avm1/globals/text_field.h"
#include "swf/avm1/vm.h"
#include "swf/text_field_state.h"

namespace tarnwick::swf {
namespace {

// Bounds that keep a hostile movie from exhausting the stack, the memory or
// the time of one tick.
constexpr int kMaxNesting = 64;
constexpr std::int64_t kMaxLiveObjects = 20000;
// Counted afresh in each call of runScripts, which a tick makes several times.
constexpr int kMaxScriptsPerTick = 100000;
// In the scripts' own numbering, before kDepthOffset is added to form the key in a display list.
constexpr int kMaxScriptDepth = 2130690044;
// Clips above this depth stay when a script removes them.
constexpr int kMaxRemovableDepth = 2130690031;

std::string levelName(int n) { return "_level" + std::to_string(n); }

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts matter as well: std::tolower is undefined for negative values, which bytes above 127 can
// be as plain char.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Counts nested entries too: a list with one shape and one clip that holds two shapes gives 4.
std::int64_t countObjects(const DisplayList& list) {
  std::int64_t n = 0;
  for (const auto& [depth, object] : list) {
    n += 1;
    if (object.timeline) n += countObjects(object.timeline->displayList());
  }
  return n;
}

// A move that names another character changes what a shape, morph shape,
// static text or bitmap shows to another of the same kind; clips, buttons,
// fields and videos keep what they show.
bool replaceable(const Character& shown, const Character& next) {
  if (shown.index() != next.index()) return false;
  return std::holds_alternative<Shape>(shown) || std::holds_alternative<MorphShape>(shown) ||
         std::holds_alternative<Text>(shown) || std::holds_alternative<Bitmap>(shown);
}

// Puts a script ahead of the queued scripts of a later phase.
template <class Queue, class Script>
void queueEarly(Queue& queue, Script script) {
  // The new script goes before the first one of a later phase and so behind those of its own phase
  // ahead of that point. Clips are thus initialized and constructed in the order they were made.
  const auto later = [&](const Script& q) { return q.phase > script.phase; };
  queue.insert(std::find_if(queue.begin(), queue.end(), later), std::move(script));
}

// Display objects keep a bare pointer to their character, so the empty sprite is one static object
// that outlives them.
const Character& emptySprite() {
  static const Character kEmpty = Sprite{};
  return kEmpty;
}

// The setMask links of a clip or field that still exists.
MaskLinks* linksOf(const MaskPartner& partner) {
  // The lock ends on return, so the pointer is good only while something else, such as a display
  // list, keeps the clip or field alive. Use it at once and don't store it.
  if (auto clip = partner.clip.lock()) return &clip->mask_links;
  if (auto field = partner.field.lock()) return &field->mask_links;
  return nullptr;
}

}  // namespace

// Enters frame 0 and runs its scripts before returning, so a new engine already shows the first
// frame. The given viewport counts only if both its sides are positive; otherwise the movie's own
// frame size is taken.
TimelineEngine::TimelineEngine(std::shared_ptr<const Movie> movie, bool force_root,
                               std::function<void(const std::string&)> trace, double tick_ms,
                               const std::filesystem::path& folder, std::function<void(const std::string&)> log,
                               const Rect& viewport)
    : movie_(std::move(movie)), tick_ms_(tick_ms),
      viewport_(viewport.width() > 0 && viewport.height() > 0 ? viewport : movie_->header().frame_size) {
  root_ = std::make_shared<Timeline>();
  root_->frames_ = &movie_->frames();
  // A timeline plays the frames it holds, whatever its header claims.
  root_->frame_count_ = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(movie_->frames().size()));
  levels_[0].root = root_;
  vm_ = std::make_unique<avm1::Vm>(*this, movie_->header().version);
  vm_->trace_sink = std::move(trace);
  vm_->log_sink = std::move(log);
  vm_->loader.setFolder(folder);
  // While this is set, gotoFrame ignores the main timeline, so a script cannot move it off the
  // frames the caller steps through. It has to stay set until the scripts have run.
  forcing_root_ = force_root;
  vm_->startTick();
  enterFrame(*root_, 0, true, nullptr);
  runScripts();
  completeLoads();
  forcing_root_ = false;
}

// The queue is drained after each loader step. Scripts queued by completeDue are thus done before
// runAfterScripts begins, and those queued by the latter need not wait for the next tick.
void TimelineEngine::completeLoads() {
  vm_->loader.completeDue(*vm_);
  runScripts();
  vm_->loader.runAfterScripts(*vm_);
  runScripts();
}

TimelineEngine::~TimelineEngine() {
  // Clips point at script objects the interpreter owns.
  vm_.reset();
}

// Children move on before their parent, so that a clip placed by this
// tick's frame shows its own first frame.
void TimelineEngine::tick(bool force_root) {
  forcing_root_ = force_root;
  clock_ms_ += tick_ms_;
  vm_->startTick();
  // Comes before anything in this tick can remove a clip: it empties the whole waiting list, so a
  // clip added earlier in the tick would lose the time it is kept for.
  dropUnloaded();
  advanceChildren();
  queueEvent(*root_, kClipEnterFrame, "onEnterFrame");
  // A forced main timeline steps one frame whether it is playing or not, and stays on its last
  // frame instead of looping.
  if (force_root) {
    if (root_->current_ + 1 < root_->frame_count_) enterFrame(*root_, root_->current_ + 1, true, nullptr);
  } else {
    advance(*root_);
  }
  runScripts();
  // Timers run once the frame scripts are done. What they queue is run right after them, before
  // loads are completed.
  vm_->runTimers();
  runScripts();
  completeLoads();
  avm1::syncBoundTextFields(*vm_);
  forcing_root_ = false;
}

// Moves one frame on, or back to the start after the last. With three frames the order is 0, 1, 2,
// 0; if loops_ is false the clip stays at 2. A timeline of one frame is not entered again, so its
// scripts don't repeat.
void TimelineEngine::advance(Timeline& timeline) {
  if (!timeline.playing_ || !timeline.frames_) return;
  if (timeline.current_ + 1 < timeline.frame_count_) {
    enterFrame(timeline, timeline.current_ + 1, true, nullptr);
  } else if (timeline.frame_count_ > 1 && timeline.loops_) {
    gotoFrame(timeline, 0);
  }
}

void TimelineEngine::advanceChildren() {
  // Every clip below the main timeline and the roots of the other levels,
  // newest first whatever its nesting, collected before any moves: a clip
  // made during this pass waits for the next tick.
  std::vector<std::shared_ptr<Timeline>> clips;
  std::vector<Timeline*> pending;
  for (const auto& [n, level] : levels_) {
    // Level 0 is left out because tick moves the main timeline itself, after this pass. Its
    // children are still collected through pending.
    if (n != 0) clips.push_back(level.root);
    pending.push_back(level.root.get());
  }
  while (!pending.empty()) {
    Timeline* t = pending.back();
    pending.pop_back();
    for (auto& [depth, object] : t->list_) {
      if (!object.timeline) continue;
      clips.push_back(object.timeline);
      pending.push_back(object.timeline.get());
    }
  }
  // created_ rises with each timeline made, so a child made after its parent moves before it: of
  // clips 1, 2 and 3, clip 3 goes first.
  std::sort(clips.begin(), clips.end(), [](const auto& a, const auto& b) { return a->created_ > b->created_; });
  for (const auto& clip : clips) {
    // A clip that moved earlier in this pass may have removed this one. The shared pointers in
    // clips keep it alive long enough to look at the flag.
    if (clip->removed_) continue;
    queueEvent(*clip, kClipEnterFrame, "onEnterFrame");
    advance(*clip);
  }
}

// Queues the clip actions from the placing tag first, then the handler method; a null handler
// queues the actions alone. The unload mark lets runScript run these scripts although the clip is
// flagged as removed by then. The queue shares ownership, so a clip taken off its list lives until
// its scripts have had their turn.
void TimelineEngine::queueEvent(Timeline& timeline, std::uint32_t event, const char* handler) {
  auto self = timeline.shared_from_this();
  if (timeline.clip_actions_) {
    for (const ClipAction& action : *timeline.clip_actions_) {
      if (action.events & event) {
        queue_.push_back({QueuedScript::Kind::Event, self, action.code, {}, event == kClipUnload});
      }
    }
  }
  if (handler) queue_.push_back({QueuedScript::Kind::Handler, self, {}, handler, event == kClipUnload});
}

// A new clip's initialize events run before any clip is constructed.
void TimelineEngine::queueConstruction(Timeline& timeline) {
  auto self = timeline.shared_from_this();
  const auto queue = [&](QueuedScript script) {
    // While putConstructed is making a clip, these scripts go to its private list, which it runs
    // itself. Otherwise they join the shared queue.
    if (constructing_into_) {
      queueEarly(*constructing_into_, std::move(script));
    } else {
      queueEarly(queue_, std::move(script));
    }
  };
  if (timeline.clip_actions_) {
    for (const ClipAction& action : *timeline.clip_actions_) {
      if (!(action.events & kClipInitialize)) continue;
      QueuedScript initialize{QueuedScript::Kind::Event, self, action.code, {}};
      initialize.phase = QueuedScript::Phase::Initialize;
      queue(std::move(initialize));
    }
  }
  // Queued for clips without clip actions as well, because constructClip also gives the instance
  // its class.
  QueuedScript construct{QueuedScript::Kind::Construct, self, {}, {}};
  construct.phase = QueuedScript::Phase::Construct;
  queue(std::move(construct));
}

// The instance gets its class's prototype, then runs its construct events,
// then the class's constructor.
void TimelineEngine::construct(const std::shared_ptr<Timeline>& clip) {
  vm_->constructClip(clip, [&] {
    if (!clip->clip_actions_) return;
    for (const ClipAction& action : *clip->clip_actions_) {
      // The flag is checked anew for each action, since an earlier construct action may have
      // removed the clip.
      if ((action.events & kClipConstruct) && !clip->removed_) vm_->runFrameScript(clip, action.code);
    }
  });
}

void TimelineEngine::runScript(const QueuedScript& script) {
  // Scripts of a removed clip are skipped here, not taken out of the queue at removal. Unload
  // scripts are the exception, as they are meant to run after it.
  if (script.timeline->removed_ && !script.unload) return;
  switch (script.kind) {
    case QueuedScript::Kind::Frame:
    case QueuedScript::Kind::Event: vm_->runFrameScript(script.timeline, script.code, script.unload); break;
    case QueuedScript::Kind::Handler: vm_->callHandler(script.timeline, script.handler); break;
    case QueuedScript::Kind::Construct: construct(script.timeline); break;
  }
}

void TimelineEngine::runScripts() {
  for (int n = 0; n < kMaxScriptsPerTick && !queue_.empty(); ++n) {
    // The script is moved out and popped before it runs, because running it can add to the queue
    // at the end or in the middle.
    QueuedScript script = std::move(queue_.front());
    queue_.pop_front();
    runScript(script);
  }
  // Whatever is left once the limit is reached is dropped, so scripts that keep queueing others
  // don't build up a backlog.
  queue_.clear();
}

void TimelineEngine::gotoFrame(Timeline& timeline, std::uint32_t frame) {
  if (forcing_root_ && &timeline == root_.get()) return;
  if (!timeline.frames_) return;
  // A frame past the end means the last one: with 10 frames, a jump to 50 lands on index 9.
  frame = std::min(frame, timeline.frame_count_ - 1);
  if (frame == timeline.current_) return;
  if (frame > timeline.current_) {
    // Forward, the frames in between still apply their tags, but only the target's scripts are
    // queued. From 2 to 5, frames 3, 4 and 5 are entered and the scripts of 5 alone run.
    for (std::uint32_t f = timeline.current_ + 1; f <= frame; ++f) enterFrame(timeline, f, f == frame, nullptr);
    return;
  }
  // Back: rebuild the list from frame 0, keeping the instances that were
  // placed by the same tag so that their own timelines go on, what scripts
  // made and what waits for the next tick to go.
  DisplayList old = std::move(timeline.list_);
  timeline.list_.clear();
  for (auto it = old.begin(); it != old.end();) {
    // Keys from kDepthOffset up belong to scripts, and negative ones to clips waiting to unload.
    // The frame tags replayed below could not bring either back.
    if (it->first >= kDepthOffset || it->first < 0) {
      // The iterator steps on before the node is extracted, as extraction takes its element out of
      // the map.
      timeline.list_.insert(old.extract(it++));
    } else {
      ++it;
    }
  }
  // Entries in old still count in live_objects_. Each one leaves that count either in place, when
  // a tag takes it over, or in discard below.
  for (std::uint32_t f = 0; f <= frame; ++f) enterFrame(timeline, f, f == frame, &old);
  // What no tag has claimed did not exist yet at the target frame, or was placed differently, so
  // it is unloaded.
  for (auto& [depth, object] : old) {
    if (object.timeline) queueEvent(*object.timeline, kClipUnload, "onUnload");
    discard(object);
  }
}

void TimelineEngine::enterFrame(Timeline& timeline, std::uint32_t frame, bool run_scripts,
                                DisplayList* reusable) {
  timeline.current_ = frame;
  // Only rises until loadInto resets it. attachClip compares export frames with it, so a symbol
  // stays attachable after a jump back.
  timeline.reached_ = std::max(timeline.reached_, frame);
  // frame_count_ is at least 1 even for a sprite without frames, so frame 0 may have no tags
  // behind it.
  if (!timeline.frames_ || frame >= timeline.frames_->size()) return;
  const Frame& tags = (*timeline.frames_)[frame];
  for (const ControlTag& tag : tags.tags) {
    if (const auto* p = std::get_if<PlaceObject>(&tag)) {
      place(timeline, *p, frame, reusable);
    } else if (const auto* r = std::get_if<RemoveObject>(&tag)) {
      remove(timeline, r->depth);
    } else if (const auto* a = std::get_if<ActionBlock>(&tag); a && run_scripts) {
      QueuedScript script{QueuedScript::Kind::Frame, timeline.shared_from_this(), a->code, {}};
      if (a->init_sprite_id) {
        // Init scripts run once, before the frame's own.
        script.phase = QueuedScript::Phase::InitAction;
        queueEarly(queue_, std::move(script));
      } else {
        queue_.push_back(std::move(script));
      }
    }
  }
}

// A move on a used depth edits a copy of the object there and writes it back at the end. On a free
// depth, a tag with a character places a new object, move or not, and a tag without one does
// nothing. A character without move on a used depth is refused with a warning.
void TimelineEngine::place(Timeline& timeline, const PlaceObject& tag, std::uint32_t frame,
                           DisplayList* reusable) {
  const int depth = tag.depth;
  const auto existing = timeline.list_.find(depth);
  const bool exists = existing != timeline.list_.end();
  DisplayObject object;
  if (exists && tag.move) {
    // Once a script has taken hold of an object, the timeline's tags no longer change it.
    if (existing->second.scripted) return;
    object = existing->second;
  } else if (!tag.character_id) {
    return;  // nothing to modify at that depth
  } else if (exists) {
    // A new object never takes a depth that is in use.
    if (vm_->trace_sink) vm_->trace_sink("Warning: Failed to place object at depth " + std::to_string(depth) + ".");
    return;
  }
  bool fresh = false;
  const Character* character = nullptr;
  // A move that names the character already shown needs no lookup and only changes attributes.
  if (tag.character_id && (!tag.move || !exists || existing->second.character_id != *tag.character_id)) {
    character = dictionaryOf(timeline).character(*tag.character_id);
    if (!character || std::holds_alternative<Font>(*character)) return;
    // A refused swap drops just the new character; the matrix, colours and other fields of the tag
    // still apply below.
    if (tag.move && exists && !replaceable(*existing->second.character, *character)) character = nullptr;
  }
  if (character) {
    if (!tag.move) object = DisplayObject{};
    object.depth = depth;
    object.character_id = *tag.character_id;
    object.character = character;
    object.placed_frame = frame;
    // In a move, object is a copy that shares its clip and field with the old entry. The new
    // character must not inherit them.
    object.timeline.reset();
    object.text.reset();
    // An instance placed by the same tag before a jump back goes on.
    if (reusable) {
      const auto old = reusable->find(depth);
      // Depth, character and placing frame must all match. For a clip placed in frame 3, a jump
      // from 8 back to 4 replays frame 3, finds it here and lets it play on; a clip placed in
      // frame 6 is not found.
      if (old != reusable->end() && old->second.character_id == object.character_id &&
          old->second.placed_frame == frame) {
        object.timeline = std::move(old->second.timeline);
        object.text = std::move(old->second.text);
        reusable->erase(old);
        // The entry was counted while it sat in the old list and is counted again at the end of
        // this method. Objects inside the clip stay counted throughout.
        live_objects_ -= 1;
      }
    }
    if (!object.timeline) {
      // Must come before makeTimeline, which names the children of the first frame: the parent
      // takes "instance1" and its first child "instance2".
      if (!tag.name) nameInstance(object);
      // The clip keeps a pointer to the tag's clip actions, not a copy, so the movie that holds
      // the tag has to outlive their use.
      object.timeline = makeTimeline(*character, timeline, depth, *tag.character_id, &tag.clip_actions);
      fresh = object.timeline != nullptr;
    }
    if (const auto* edit = std::get_if<EditText>(character); edit && !object.text) {
      const Font* font = edit->font_id ? movie_->find<Font>(*edit->font_id) : nullptr;
      object.text = std::make_shared<TextFieldState>(makeTextFieldState(*edit, font ? font->name : std::string()));
    }
  }
  // A field missing from the tag keeps its value: the earlier one in a move, the default in a new
  // object.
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

  // Both are copied because object is moved into the list below, yet they are needed after that.
  std::shared_ptr<Timeline> child = object.timeline;
  std::shared_ptr<TextFieldState> text = object.text;
  if (exists) {
    // A different clip here means the old one was replaced and must unload. If the timeline is
    // unchanged, only the count is balanced; discard would flag a clip that plays on as removed.
    if (existing->second.timeline != object.timeline) {
      if (existing->second.timeline) queueEvent(*existing->second.timeline, kClipUnload, "onUnload");
      discard(existing->second);
    } else {
      live_objects_ -= 1;
    }
    existing->second = std::move(object);
  } else {
    timeline.list_.emplace(depth, std::move(object));
  }
  live_objects_ += 1;
  // Only a newly made clip gets a load event, not one carried over from before a jump. It queues
  // behind the scripts of the clip's first frame, which makeTimeline has already queued.
  if (fresh && child) queueEvent(*child, kClipLoad, "onLoad");
  if (text && !text->variable.empty()) avm1::loadVariable(*vm_, timeline.shared_from_this(), *text, true);
}

// Returns null for characters that have no timeline of their own, such as shapes and texts. The
// caller puts the clip on the parent's list.
std::shared_ptr<Timeline> TimelineEngine::makeTimeline(const Character& character, Timeline& parent, int depth,
                                                       std::uint16_t id, const std::vector<ClipAction>* actions) {
  const auto* sprite = std::get_if<Sprite>(&character);
  const auto* button = std::get_if<Button>(&character);
  if (!sprite && !button) return nullptr;
  auto timeline = std::make_shared<Timeline>();
  timeline->nesting_ = parent.nesting_ + 1;
  timeline->parent_ = parent.weak_from_this();
  timeline->frame_count_ = 1;
  timeline->depth_ = depth;
  timeline->character_id_ = id;
  timeline->created_ = ++created_;
  // Children look up character ids where their parent does, so clips inside a loaded movie keep
  // using that movie's characters.
  timeline->dictionary_ = parent.dictionary_;
  if (actions && !actions->empty()) timeline->clip_actions_ = actions;
  // Too deep (a sprite that contains itself) or too many objects: an empty
  // clip stands in.
  if (timeline->nesting_ > kMaxNesting || live_objects_ >= kMaxLiveObjects) return timeline;
  if (sprite) {
    timeline->frames_ = &sprite->frames;
    timeline->frame_count_ = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(sprite->frames.size()));
    // A sprite whose tags stop short plays them once and stays at the end.
    timeline->loops_ = sprite->complete;
    // Initialisers and constructors run before the frame scripts already
    // queued; a clip made by a script is constructed at once by its maker.
    queueConstruction(*timeline);
    // Placing this frame's clips leads back into makeTimeline for each of them. This clip is not
    // on its parent's list yet, so name and displayObjectOf don't find it at this point; its
    // scripts are queued and run later.
    enterFrame(*timeline, 0, true, nullptr);
    return timeline;
  }
  for (const ButtonRecord& record : button->records) {
    // A button shows the records of its up state, each as an entry of its own list, so clips
    // inside it are advanced like others.
    if (!record.up) continue;
    const Character* child = dictionaryOf(*timeline).character(record.character_id);
    if (!child || std::holds_alternative<Font>(*child) || live_objects_ >= kMaxLiveObjects) continue;
    DisplayObject object;
    object.depth = record.depth;
    object.character_id = record.character_id;
    object.character = child;
    object.matrix = record.matrix;
    object.color_transform = record.color_transform;
    object.filters = record.filters;
    object.blend_mode = record.blend_mode;
    nameInstance(object);
    object.timeline = makeTimeline(*child, *timeline, record.depth, record.character_id, nullptr);
    timeline->list_.insert_or_assign(record.depth, std::move(object));
    live_objects_ += 1;
  }
  return timeline;
}

// Clips and buttons placed without a name are "instance1", "instance2"...,
// a parent before its children.
void TimelineEngine::nameInstance(DisplayObject& object) {
  // Shapes, texts and other plain objects stay unnamed and use up no number.
  const bool clip = std::holds_alternative<Sprite>(*object.character) || std::holds_alternative<Button>(*object.character);
  if (clip && object.name.empty()) object.name = "instance" + std::to_string(++instances_);
}

void TimelineEngine::remove(Timeline& timeline, int depth) {
  auto it = timeline.list_.find(depth);
  if (it == timeline.list_.end()) return;
  if (const auto clip = it->second.timeline) {
    // The unload events are queued either way. The clip stays on the list for another tick only if
    // it or a clip inside it handles them.
    if (queueUnload(*clip)) {
      keepUntilNextTick(timeline, it);
      return;
    }
  }
  discard(it->second);
  timeline.list_.erase(it);
}

// Queues unload events for the clip and everything below it, and tells whether one of these clips
// has a handler. Parents come before children, and lower depths first: children are pushed from
// the top down, so with depths 1 and 5 the one at 1 is popped first.
bool TimelineEngine::queueUnload(Timeline& clip) {
  bool handled = false;
  std::vector<Timeline*> pending{&clip};
  while (!pending.empty()) {
    Timeline* t = pending.back();
    pending.pop_back();
    queueEvent(*t, kClipUnload, "onUnload");
    handled = handled || hasUnloadHandler(*t);
    for (auto it = t->list_.rbegin(); it != t->list_.rend(); ++it) {
      // A child already flagged as removed had its unload events queued when it was taken away.
      if (it->second.timeline && !it->second.timeline->removed_) pending.push_back(it->second.timeline.get());
    }
  }
  return handled;
}

bool TimelineEngine::hasUnloadHandler(Timeline& clip) {
  if (clip.clip_actions_) {
    for (const ClipAction& action : *clip.clip_actions_) {
      if (action.events & kClipUnload) return true;
    }
  }
  // A handler set as a property counts from SWF 6 on; clip actions count in every version.
  return swfVersion() >= 6 && vm_->has(vm_->clipObject(clip.shared_from_this()), "onUnload");
}

// The clip moves to depth -1 - d, below every depth a timeline or script
// uses, stops as a removed clip does and still answers to its name.
void TimelineEngine::keepUntilNextTick(Timeline& parent, DisplayList::iterator it) {
  // Depth 0 becomes -1 and depth 16 becomes -17, so different depths stay apart and the old one is
  // free for a new object.
  const int depth = -1 - it->first;
  // An earlier clip from the same depth may still be waiting under this key, and it makes way now.
  if (const auto earlier = parent.list_.find(depth); earlier != parent.list_.end()) {
    discard(earlier->second);
    parent.list_.erase(earlier);
  }
  auto node = parent.list_.extract(it);
  // The node is taken out and put back under a new key, so the entry itself is not copied. It
  // stays on a list, which is why live_objects_ is left alone here.
  node.key() = depth;
  node.mapped().depth = depth;
  markRemoved(node.mapped());
  const std::shared_ptr<Timeline> clip = node.mapped().timeline;
  clip->depth_ = depth;
  // childNamed passes over removed clips unless this flag is set, so it is what keeps the name
  // working.
  setUnloading(*clip, true);
  parent.list_.insert(std::move(node));
  unloading_.push_back(clip);
}

void TimelineEngine::setUnloading(Timeline& clip, bool unloading) {
  std::vector<Timeline*> pending{&clip};
  while (!pending.empty()) {
    Timeline* t = pending.back();
    pending.pop_back();
    t->unloading_ = unloading;
    for (auto& [d, child] : t->list_) {
      if (child.timeline) pending.push_back(child.timeline.get());
    }
  }
}

void TimelineEngine::dropUnloaded() {
  for (const auto& weak : unloading_) {
    const auto clip = weak.lock();
    const auto parent = clip ? clip->parent_.lock() : nullptr;
    // discard clears the flag, so a clip that was dropped in some other way since then is skipped
    // here.
    if (!parent || !clip->unloading_) continue;
    clip->unloading_ = false;
    const auto it = parent->list_.find(clip->depth_);
    // The entry at that depth must still be this very clip before it is discarded and erased.
    if (it == parent->list_.end() || it->second.timeline != clip) continue;
    discard(it->second);
    parent->list_.erase(it);
  }
  unloading_.clear();
}

// Ids are unique only within one movie: id 5 in a loaded movie is not id 5 in the main one.
const Movie& TimelineEngine::dictionaryOf(const Timeline& timeline) const {
  return timeline.dictionary_ ? *timeline.dictionary_ : *movie_;
}

// Replaces what a clip holds but keeps the Timeline object itself. A null movie just empties it.
// The old children get unload events and leave at once, without the extra tick that remove may
// grant.
void TimelineEngine::loadInto(const std::shared_ptr<Timeline>& clip, std::shared_ptr<const Movie> movie) {
  Timeline& t = *clip;
  for (auto& [depth, object] : t.list_) {
    if (object.timeline) queueEvent(*object.timeline, kClipUnload, "onUnload");
    discard(object);
  }
  t.list_.clear();
  t.drawing.reset();
  t.bitmap.reset();
  t.url.clear();
  // A level's root starts again without the name a script gave it.
  if (!t.parent_.lock() && levels_.contains(t.level_)) levels_.at(t.level_).placed.name.clear();
  // References to the clip stay valid; what scripts put on it goes.
  if (t.script_object) avm1::clearClipObject(*vm_, *t.script_object);
  // This can release the previous movie, whose characters the list entries point to, so the list
  // has to be empty by now.
  t.loaded_ = std::move(movie);
  const auto parent = t.parent_.lock();
  // An emptied clip goes back to its parent's characters. For a level's root this is null, which
  // dictionaryOf reads as the main movie.
  t.dictionary_ = t.loaded_ ? t.loaded_.get() : parent ? parent->dictionary_ : nullptr;
  t.frames_ = t.loaded_ ? &t.loaded_->frames() : nullptr;
  t.frame_count_ = t.loaded_ ? t.loaded_->frameCount() : 1;
  t.current_ = 0;
  t.reached_ = 0;
  t.playing_ = true;
  if (!t.loaded_) return;
  enterFrame(t, 0, true, nullptr);
  queueEvent(t, kClipLoad, "onLoad");
}

// Takes an object out of the count along with all it contains: a clip holding three shapes lowers
// it by 4. The entry stays where it is, so the caller has to erase or overwrite it.
void TimelineEngine::discard(DisplayObject& object) {
  live_objects_ -= 1;
  if (!object.timeline) return;
  live_objects_ -= countObjects(object.timeline->list_);
  // Clearing the flag ends the lookup by name and makes dropUnloaded pass the clip over.
  setUnloading(*object.timeline, false);
  markRemoved(object);
}

void TimelineEngine::markRemoved(DisplayObject& object) {
  // Scripts still queued for it, or running in it, see the flag and stop;
  // references to it keep its path, to find a clip made there later.
  const auto parent = object.timeline->parent_.lock();
  // Paths are built downwards from the removed clip: "_level0.a" is handed on as "_level0.a.b" to
  // its child b.
  std::vector<std::pair<Timeline*, std::string>> pending{
      {object.timeline.get(), (parent ? targetPath(*parent, false) : levelName(0)) + "." + object.name}};
  while (!pending.empty()) {
    // Moved out before the pop, as the reference to the last element ends there.
    auto [t, path] = std::move(pending.back());
    pending.pop_back();
    t->removed_ = true;
    if (auto* o = dynamic_cast<avm1::ClipObject*>(t->script_object)) o->removed_path = path;
    for (auto& [d, child] : t->list_) {
      if (child.timeline) pending.emplace_back(child.timeline.get(), path + "." + child.name);
    }
  }
}

// A level's root has no parent list, so its properties live in the level's placed entry. Null
// means the clip is no longer shown where its depth_ says; the identity check is needed because
// another object may hold that depth by now.
DisplayObject* TimelineEngine::displayObjectOf(const Timeline& timeline) {
  const auto parent = timeline.parent_.lock();
  if (!parent) {
    const auto level = levels_.find(timeline.level_);
    return level != levels_.end() && level->second.root.get() == &timeline ? &level->second.placed : nullptr;
  }
  const auto it = parent->list_.find(timeline.depth_);
  if (it == parent->list_.end() || it->second.timeline.get() != &timeline) return nullptr;
  return &it->second;
}

const DisplayObject* TimelineEngine::focused(Matrix& to_root) const {
  const auto clip = focus_rect_ ? focus_.lock() : nullptr;
  if (!clip) return nullptr;
  const DisplayObject* entry = nullptr;
  to_root = Matrix{};
  const Timeline* t = clip.get();
  // Bounded: every step goes up one parent on a chain of list entries.
  while (auto parent = t->parent_.lock()) {
    const auto it = parent->list_.find(t->depth_);
    if (it == parent->list_.end() || it->second.timeline.get() != t || !it->second.visible) return nullptr;
    // The entry's own matrix is left out: for a focused clip b inside a on the main timeline,
    // to_root ends as the matrix of a. The caller has to apply the entry's matrix itself.
    if (entry) to_root = it->second.matrix * to_root;
    else entry = &it->second;
    t = parent.get();
  }
  // A clip in another level, or in a branch that has been cut off, does not count as focused.
  return t == root_.get() ? entry : nullptr;
}

void TimelineEngine::markScripted(const Timeline& timeline) {
  if (DisplayObject* o = displayObjectOf(timeline)) o->scripted = true;
}

// The view points into the list entry or the level, so it must not be kept across a change to
// either.
std::string_view TimelineEngine::name(const Timeline& timeline) const {
  const auto parent = timeline.parent_.lock();
  if (!parent) {
    // A level's root has the name a script gave it.
    const auto level = levels_.find(timeline.level_);
    return level != levels_.end() && level->second.root.get() == &timeline ? level->second.placed.name
                                                                             : std::string_view{};
  }
  const auto it = parent->list_.find(timeline.depth_);
  if (it != parent->list_.end() && it->second.timeline.get() == &timeline) return it->second.name;
  return {};
}

// Collects names up to the root and joins them in reverse. Clip b inside a gives "_level0.a.b", or
// "/a/b" with slash, a form that leaves out the level; the root itself gives "_level0" or "/".
std::string TimelineEngine::targetPath(const Timeline& timeline, bool slash) const {
  std::vector<std::string> names;
  const Timeline* t = &timeline;
  for (int n = 0; n < kMaxNesting * 2; ++n) {
    const auto parent = t->parent_.lock();
    if (!parent) break;
    names.emplace_back(name(*t));
    t = parent.get();
  }
  std::string path = slash ? "" : levelName(t->level_);
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += (slash ? "/" : ".") + *it;
  return slash && path.empty() ? "/" : path;
}

std::shared_ptr<Timeline> TimelineEngine::childNamed(const Timeline& timeline, std::string_view name,
                                                     bool case_sensitive) const {
  if (name.empty()) return nullptr;
  const std::string folded = case_sensitive ? std::string() : avm1::foldName(name);
  for (const auto& [depth, object] : timeline.list_) {
    // The list is ordered by depth, so of several clips with the same name the one at the lowest
    // depth is returned.
    if (!object.timeline || (object.timeline->removed_ && !object.timeline->unloading_)) continue;
    if (case_sensitive ? object.name == name : avm1::foldName(object.name) == folded) return object.timeline;
  }
  return nullptr;
}

bool TimelineEngine::hasPlainChildNamed(const Timeline& timeline, std::string_view name,
                                        bool case_sensitive) const {
  if (name.empty()) return false;
  return std::any_of(timeline.list_.begin(), timeline.list_.end(), [&](const auto& entry) {
    const DisplayObject& object = entry.second;
    return !object.timeline && !object.text &&
           (case_sensitive ? object.name == name : equalsIgnoringCase(object.name, name));
  });
}

// Gives the first matching frame, counted from 0. Without a match, frame keeps the value the
// caller gave it.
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

// The spans refer to the movie's bytes without copying them, so they are valid only while that
// movie is loaded. Init scripts are left out, as they don't belong to the frame.
std::vector<std::span<const std::uint8_t>> TimelineEngine::frameScripts(const Timeline& timeline,
                                                                        std::uint32_t frame) const {
  std::vector<std::span<const std::uint8_t>> scripts;
  if (!timeline.frames_ || frame >= timeline.frames_->size()) return scripts;
  for (const ControlTag& tag : (*timeline.frames_)[frame].tags) {
    if (const auto* a = std::get_if<ActionBlock>(&tag); a && !a->init_sprite_id) scripts.emplace_back(a->code);
  }
  return scripts;
}

std::shared_ptr<Timeline> TimelineEngine::resolveTarget(const std::shared_ptr<Timeline>& self,
                                                        std::string_view path) const {
  std::shared_ptr<Timeline> at = self;
  // Slash paths ("/a/b", "../c") or dot paths ("_root.a.b", "_parent.c");
  // a colon separates parts in both, and after a slash dots belong to names.
  if (path.find("//") != std::string_view::npos) return nullptr;
  bool slash = path.starts_with("/");
  if (slash) {
    at = self ? rootOf(*self) : root_;
    path.remove_prefix(1);
  }
  while (!path.empty() && at) {
    // ".." is recognised before the split, as its dots would otherwise act as separators and break
    // it into empty parts.
    const bool up = path.starts_with("..") && (path.size() == 2 || path[2] == '/' || path[2] == ':');
    const std::size_t end = up ? 2 : path.find_first_of(slash ? "/:" : "./:");
    const std::string_view part = path.substr(0, end);
    // From the first slash on, dots no longer separate: "a/b.c" gives the parts "a" and "b.c",
    // while "a.b.c" gives three.
    if (end < path.size() && path[end] == '/') slash = true;
    path = end >= path.size() ? std::string_view{} : path.substr(end + 1);
    // Empty parts are skipped, so a trailing separator does no harm to the lookup: "a/" means the
    // same as "a".
    if (part.empty() || part == "this" || part == ".") continue;
    if (part == ".." || equalsIgnoringCase(part, "_parent")) {
      at = at->parent_.lock();
    } else if (equalsIgnoringCase(part, "_root")) {
      at = rootOf(*at);
    } else if (const int n = levelNumber(part); n >= 0) {
      // A missing level or child makes this null, which ends the loop and is what the caller gets.
      at = level(n);
    } else {
      at = childNamed(*at, part, false);
    }
  }
  return at;
}

bool TimelineEngine::canPutScripted(int depth) const {
  // The lowest depth allowed, -kDepthOffset, becomes key 0. Negative keys are thus left to clips
  // waiting to unload.
  return depth >= -kDepthOffset && depth <= kMaxScriptDepth && live_objects_ < kMaxLiveObjects;
}

DisplayObject* TimelineEngine::putScripted(Timeline& parent, DisplayObject object, int depth) {
  const int key = depth + kDepthOffset;
  if (!canPutScripted(depth)) return nullptr;
  object.depth = key;
  object.scripted = true;
  if (object.timeline) object.timeline->depth_ = key;
  auto it = parent.list_.find(key);
  // An object already at that depth is replaced at once, even if it handles unload. Its scripts
  // are still queued, and the count falls by the old object before it rises by the new one.
  if (it != parent.list_.end()) {
    if (it->second.timeline) queueEvent(*it->second.timeline, kClipUnload, "onUnload");
    discard(it->second);
    it->second = std::move(object);
  } else {
    it = parent.list_.emplace(key, std::move(object)).first;
  }
  live_objects_ += 1;
  return &it->second;
}

std::shared_ptr<Timeline> TimelineEngine::createEmptyClip(Timeline& parent, const std::string& name, int depth) {
  DisplayObject object;
  object.character = &emptySprite();
  object.name = name;
  return putConstructed(parent, std::move(object), depth, nullptr);
}

std::shared_ptr<Timeline> TimelineEngine::attachClip(Timeline& parent, const std::string& symbol,
                                                     const std::string& name, int depth) {
  std::uint16_t id = 0;
  bool found = false;
  const Movie& dictionary = dictionaryOf(parent);
  // The timeline the dictionary's movie plays in: how far it has got.
  std::shared_ptr<const Timeline> movie_root = parent.shared_from_this();
  while (movie_root && !movie_root->loaded_ && movie_root->parent_.lock()) movie_root = movie_root->parent_.lock();
  if (!movie_root) return nullptr;
  for (const auto& [export_name, export_id, frame] : dictionary.exports()) {
    // An export counts once the playhead has been at its frame: one from frame 5 is not found
    // while reached_ is 3. The search runs on after a match, so the last of several equal names
    // wins.
    if (frame <= movie_root->reached_ && equalsIgnoringCase(export_name, symbol)) {
      id = export_id;
      found = true;
    }
  }
  const Character* character = found ? dictionary.character(id) : nullptr;
  if (!character || !std::holds_alternative<Sprite>(*character)) return nullptr;
  DisplayObject object;
  object.character = character;
  object.character_id = id;
  object.name = name;
  return putConstructed(parent, std::move(object), depth, nullptr);
}

std::shared_ptr<Timeline> TimelineEngine::duplicateClip(const std::shared_ptr<Timeline>& clip,
                                                        const std::string& name, int depth) {
  auto parent = clip->parent_.lock();
  const DisplayObject* source = displayObjectOf(*clip);
  if (!parent || !source) return nullptr;
  // The copy takes over the matrix, colours and other properties of the source but gets a new
  // timeline, which starts at its first frame.
  DisplayObject object = *source;
  object.name = name;
  object.timeline.reset();
  // Taken before the new clip is made, because the scripts run inside putConstructed can change
  // the source.
  const std::shared_ptr<const Shape> drawing = clip->drawing;
  auto copy = putConstructed(*parent, std::move(object), depth, clip->clip_actions_);
  if (copy && drawing) copy->drawing = std::make_shared<const Shape>(*drawing);
  return copy;
}

// A clip a script makes: it and the clips of its first frame are
// constructed at once, the new clip first, then its load event is queued.
std::shared_ptr<Timeline> TimelineEngine::putConstructed(Timeline& parent, DisplayObject object, int depth,
                                                         const std::vector<ClipAction>* actions) {
  // A clip that cannot go on the list is never made: none of its scripts run.
  if (!canPutScripted(depth)) return nullptr;
  std::vector<QueuedScript> constructions;
  // Saved and put back, so a call made while another one is collecting does not end that
  // collection.
  std::vector<QueuedScript>* outer = constructing_into_;
  constructing_into_ = &constructions;
  object.timeline = makeTimeline(*object.character, parent, depth + kDepthOffset, object.character_id, actions);
  constructing_into_ = outer;
  auto clip = object.timeline;
  // The clip goes on the list before its construction scripts run, so that they can reach it by
  // name and path.
  if (!putScripted(parent, std::move(object), depth)) return nullptr;
  if (!clip) return nullptr;
  // The list is already ordered by phase, initialize before construct. Scripts of the first frame
  // went to the shared queue and are not run here.
  for (const QueuedScript& script : constructions) runScript(script);
  queueEvent(*clip, kClipLoad, "onLoad");
  return clip;
}

// Level roots have no parent and cannot be removed this way, nor can clips at the depths of
// timeline tags. Moving such a clip up with swapDepths to a script depth makes it removable.
bool TimelineEngine::removableByScript(const Timeline& clip) const {
  return clip.parent_.lock() && clip.depth_ >= kDepthOffset && clip.depth_ - kDepthOffset <= kMaxRemovableDepth;
}

void TimelineEngine::removeScriptedClip(const std::shared_ptr<Timeline>& clip) {
  auto parent = clip->parent_.lock();
  // Also rules out a null parent, which is dereferenced below.
  if (!removableByScript(*clip)) return;
  auto it = parent->list_.find(clip->depth_);
  if (it == parent->list_.end() || it->second.timeline != clip) return;
  if (queueUnload(*clip)) {
    keepUntilNextTick(*parent, it);
    return;
  }
  discard(it->second);
  parent->list_.erase(it);
}

void TimelineEngine::swapDepths(const Timeline& clip, int depth) {
  auto parent = clip.parent_.lock();
  const int key = depth + kDepthOffset;
  // Negative keys are reserved for clips waiting to unload, so no clip may be moved there.
  if (!parent || key < 0 || depth > kMaxScriptDepth || key == clip.depth_) return;
  auto from = parent->list_.find(clip.depth_);
  if (from == parent->list_.end()) return;
  // Both objects are lifted out and put back under each other's key. Nothing is created or
  // dropped, so live_objects_ stays as it is.
  DisplayObject moving = std::move(from->second);
  parent->list_.erase(from);
  auto to = parent->list_.find(key);
  if (to != parent->list_.end()) {
    DisplayObject other = std::move(to->second);
    parent->list_.erase(to);
    // clip.depth_ still holds the old depth here. The moving clip gets its new depth only after
    // the other object has taken this one.
    other.depth = clip.depth_;
    other.scripted = true;
    if (other.timeline) other.timeline->depth_ = clip.depth_;
    parent->list_.emplace(clip.depth_, std::move(other));
  }
  moving.depth = key;
  moving.scripted = true;
  if (moving.timeline) moving.timeline->depth_ = key;
  parent->list_.emplace(key, std::move(moving));
}

void TimelineEngine::setMask(const MaskPartner& masked, const MaskPartner& mask) {
  MaskLinks* links = linksOf(masked);
  if (!links) return;
  // An object given a mask by script no longer masks the layers above it.
  const auto clip = masked.clip.lock();
  const auto parent = masked.field_parent.lock();
  if (DisplayObject* o = clip ? displayObjectOf(*clip) : parent ? textFieldEntry(*parent, masked.field.lock().get())
                                                                : nullptr) {
    o->clip_depth = 0;
  }
  // Links run both ways and one to one, so old partners are released first. If A is masked by M
  // and now gets N, M's link to A is cleared; if N was masking B, B loses its mask below.
  if (MaskLinks* old = linksOf(links->mask); old && linksOf(old->masking) == links) old->masking = {};
  links->mask = {};
  MaskLinks* next = linksOf(mask);
  // An empty partner, or the object itself, leaves it without a mask.
  if (!next || next == links) return;
  if (MaskLinks* previous = linksOf(next->masking); previous && linksOf(previous->mask) == next) previous->mask = {};
  links->mask = mask;
  next->masking = masked;
}

DisplayObject* TimelineEngine::textFieldEntry(Timeline& parent, const TextFieldState* state) {
  if (parent.removed_) return nullptr;
  for (auto& [depth, object] : parent.list_) {
    // A field is recognised by the address of its state, as names need not be unique.
    if (object.text.get() == state) return &object;
  }
  return nullptr;
}

DisplayObject* TimelineEngine::createTextField(Timeline& parent, const std::string& name, int depth,
                                               std::shared_ptr<TextFieldState> state) {
  DisplayObject object;
  // The field's state owns its character, so the pointer is read before state is moved away. The
  // text member then keeps the character alive as long as the entry exists.
  object.character = state->own_character.get();
  object.name = name;
  object.text = std::move(state);
  return putScripted(parent, std::move(object), depth);
}

void TimelineEngine::removeTextField(Timeline& parent, const TextFieldState* state, bool any_depth) {
  for (auto it = parent.list_.begin(); it != parent.list_.end(); ++it) {
    // Without any_depth a field at a timeline depth stays; only those at script depths go.
    if (it->second.text.get() == state && (any_depth || it->first >= kDepthOffset)) {
      discard(it->second);
      parent.list_.erase(it);
      // Leaves at once, because the erase has invalidated the iterator.
      return;
    }
  }
}

int TimelineEngine::nextHighestDepth(const Timeline& parent) const {
  if (parent.list_.empty()) return 0;
  // With the highest script depth at 7 the result is 8. If only timeline tags have placed objects,
  // the difference is not positive and 0 is returned.
  return std::max(0, parent.list_.rbegin()->first - kDepthOffset + 1);
}

int TimelineEngine::levelNumber(std::string_view name) {
  // The limits allow one to six digits after the prefix, so the number cannot overflow an int.
  // "_level12" gives 12, while "_level" and "_levelx" give -1.
  if (name.size() <= 6 || name.size() > 12 || !equalsIgnoringCase(name.substr(0, 6), "_level")) return -1;
  int n = 0;
  for (const char c : name.substr(6)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::shared_ptr<Timeline> TimelineEngine::level(int n) const {
  const auto it = levels_.find(n);
  return it == levels_.end() ? nullptr : it->second.root;
}

int TimelineEngine::levelOf(const Timeline& timeline) const {
  const Timeline* t = &timeline;
  for (int n = 0; n < kMaxNesting * 2; ++n) {
    const auto parent = t->parent_.lock();
    if (!parent) break;
    t = parent.get();
  }
  // Only the topmost timeline's number counts, so clips inside a level need not carry it.
  return t->level_;
}

std::shared_ptr<Timeline> TimelineEngine::rootOf(const Timeline& timeline) const {
  std::shared_ptr<Timeline> t = std::const_pointer_cast<Timeline>(timeline.shared_from_this());
  // A clip with lock_root set acts as the root for everything inside it, so the climb ends there.
  for (int n = 0; n < kMaxNesting * 2 && !t->lock_root; ++n) {
    auto parent = t->parent_.lock();
    if (!parent) break;
    t = std::move(parent);
  }
  return t;
}

// Level 0 is never taken away: a null movie only empties it. For other levels a movie fills the
// existing root or creates one, and a null movie removes the level.
void TimelineEngine::loadLevel(int n, std::shared_ptr<const Movie> movie) {
  auto it = levels_.find(n);
  if (n == 0 || (it != levels_.end() && movie)) {
    loadInto(n == 0 ? root_ : it->second.root, std::move(movie));
    return;
  }
  if (movie) {
    auto root = std::make_shared<Timeline>();
    root->level_ = n;
    root->created_ = ++created_;
    // The level is registered before loading, so that paths through it already resolve when its
    // first frame is entered.
    levels_[n].root = root;
    loadInto(root, std::move(movie));
    return;
  }
  if (it == levels_.end()) return;
  // The level goes at once; the unload handlers of its clips still run.
  const std::shared_ptr<Timeline> root = it->second.root;
  levels_.erase(it);
  queueUnload(*root);
  for (auto& [depth, object] : root->list_) discard(object);
  // Set after the children are discarded; from here on, queued scripts of the root run only if
  // they are marked as unload scripts.
  root->removed_ = true;
}

std::shared_ptr<Timeline> TimelineEngine::childAtDepth(const Timeline& parent, int depth) const {
  // The depth is in script numbering. An entry that is not a clip or button, such as a text field,
  // also gives null.
  const auto it = parent.list_.find(depth + kDepthOffset);
  return it == parent.list_.end() ? nullptr : it->second.timeline;
}

}  // namespace tarnwick::swf
