// Runs the timelines of one movie: applies the control tags of each frame
// to the display lists, advances the main timeline and every sprite on a
// tick, and runs the scripts and clip events queued by them in the
// interpreter. Scripts change the display lists through the operations
// below.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "swf/display_list.h"
#include "swf/movie.h"

namespace tarnwick::swf {

namespace avm1 {
class Vm;
}

class TimelineEngine {
 public:
  // Puts the main timeline on frame 0 and runs its scripts; with
  // `force_root` they cannot move the main timeline away from it.
  // `trace` receives the lines of trace(); null keeps them silent.
  // Scripts load files from `folder` (nothing without one); `log` receives
  // what the player says about them. `viewport` (twips) is the size of the
  // window showing the stage; empty, the stage's own.
  explicit TimelineEngine(std::shared_ptr<const Movie> movie, bool force_root = false,
                          std::function<void(const std::string&)> trace = {}, double tick_ms = 0,
                          const std::filesystem::path& folder = {}, std::function<void(const std::string&)> log = {},
                          const Rect& viewport = {});
  ~TimelineEngine();

  const Timeline& root() const { return *root_; }
  // The main timeline's own place: the matrix, colour and visibility scripts give _root.
  const DisplayObject& rootObject() const { return levels_.at(0).placed; }

  // Levels: the main timeline is level 0; movies loaded into higher levels
  // play and are drawn above it, in level order.
  struct Level {
    std::shared_ptr<Timeline> root;
    DisplayObject placed;  // the matrix, colour and visibility scripts give the level's root
  };
  const std::map<int, Level>& levels() const { return levels_; }
  // N for a name "_levelN" (any case), else -1.
  static int levelNumber(std::string_view name);
  // Null when nothing is loaded in level n.
  std::shared_ptr<Timeline> level(int n) const;
  int levelOf(const Timeline& timeline) const;
  // What `_root` and a leading "/" name for code in `timeline`: the nearest
  // clip at or above it with _lockroot set, else the root of its level.
  std::shared_ptr<Timeline> rootOf(const Timeline& timeline) const;
  // Level n shows `movie` from its first frame; null empties it (level 0
  // stays, empty; a higher level goes).
  void loadLevel(int n, std::shared_ptr<const Movie> movie);
  void setRootPlaying(bool playing) { root_->playing_ = playing; }

  // One tick. With `force_root` the main timeline moves to its next frame
  // whatever its playing flag, and scripts cannot move it elsewhere.
  void tick(bool force_root);

  // Operations for the scripts.
  int swfVersion() const { return movie_->header().version; }
  double clockMs() const { return clock_ms_; }
  // The window showing the stage, twips (the stage's size when the host gave none).
  const Rect& viewport() const { return viewport_; }
  std::shared_ptr<Timeline> rootTimeline() const { return root_; }
  std::shared_ptr<Timeline> parentOf(const Timeline& timeline) const { return timeline.parent_.lock(); }
  std::shared_ptr<Timeline> resolveTarget(const std::shared_ptr<Timeline>& self, std::string_view path) const;
  std::shared_ptr<Timeline> childNamed(const Timeline& timeline, std::string_view name, bool case_sensitive) const;
  // A child with no script object of its own (a shape, static text, a bitmap) is named `name`.
  bool hasPlainChildNamed(const Timeline& timeline, std::string_view name, bool case_sensitive) const;
  // The entry of a clip on its parent's list (a stand-in for the main timeline).
  DisplayObject* displayObjectOf(const Timeline& timeline);
  std::string_view name(const Timeline& timeline) const;
  // "_level0.a.b", or "/a/b" with `slash`.
  std::string targetPath(const Timeline& timeline, bool slash) const;
  // Label lookup ignores case; false when there is no such label.
  bool findLabel(const Timeline& timeline, std::string_view label, std::uint32_t& frame) const;
  void setPlaying(Timeline& timeline, bool playing) { timeline.playing_ = playing; }
  // Shows `frame` (clamped to the last) and queues its scripts. Ignored for
  // the main timeline while it is forced.
  void gotoFrame(Timeline& timeline, std::uint32_t frame);
  std::vector<std::span<const std::uint8_t>> frameScripts(const Timeline& timeline, std::uint32_t frame) const;
  void markScripted(const Timeline& timeline);
  // The clip or button with the keyboard focus (null: none or not a clip).
  void setFocus(const std::shared_ptr<Timeline>& clip) { focus_ = clip; }
  // Whether the focused clip shows the focus rectangle (the main timeline's _focusrect).
  void setFocusRect(bool shown) { focus_rect_ = shown; }
  bool focusRect() const { return focus_rect_; }
  // The focused clip's entry on its parent's list and, in `to_root`, the matrix from its parent's
  // space to the main timeline's; null when no clip has the focus, it is not on the stage or the
  // focus rectangle is off.
  const DisplayObject* focused(Matrix& to_root) const;

  // Script depths: the list key is depth + kDepthOffset.
  static constexpr int kDepthOffset = 16384;
  std::shared_ptr<Timeline> createEmptyClip(Timeline& parent, const std::string& name, int depth);
  // A sprite exported as `symbol`; null when there is none.
  std::shared_ptr<Timeline> attachClip(Timeline& parent, const std::string& symbol, const std::string& name,
                                       int depth);
  std::shared_ptr<Timeline> duplicateClip(const std::shared_ptr<Timeline>& clip, const std::string& name, int depth);
  // Whether removeMovieClip takes the clip away (clips at script depths only).
  bool removableByScript(const Timeline& clip) const;
  void removeScriptedClip(const std::shared_ptr<Timeline>& clip);
  void swapDepths(const Timeline& clip, int depth);
  int nextHighestDepth(const Timeline& parent) const;
  // setMask: `mask` (empty: none) masks `masked`; a mask masks one object at a time.
  void setMask(const MaskPartner& masked, const MaskPartner& mask);
  std::shared_ptr<Timeline> childAtDepth(const Timeline& parent, int depth) const;
  int depthOf(const Timeline& clip) const { return clip.depth_ - kDepthOffset; }
  // Text fields: the entry showing `state` on `parent`'s list (null when gone), a field made by a
  // script at a script depth, and its removal.
  DisplayObject* textFieldEntry(Timeline& parent, const TextFieldState* state);
  DisplayObject* createTextField(Timeline& parent, const std::string& name, int depth,
                                 std::shared_ptr<TextFieldState> state);
  // Only a field at a script depth, unless `any_depth` (removeMovieClip takes any field).
  void removeTextField(Timeline& parent, const TextFieldState* state, bool any_depth = false);
  std::uint16_t characterOf(const Timeline& clip) const { return clip.character_id_; }
  bool hasFrames(const Timeline& clip) const { return clip.frames_ && !clip.frames_->empty(); }
  const Movie& movie() const { return *movie_; }
  // What `clip` shows becomes `movie`, from its first frame (nothing when
  // `movie` is null); the clip keeps its place, name and events.
  void loadInto(const std::shared_ptr<Timeline>& clip, std::shared_ptr<const Movie> movie);
  // The movie a clip's characters come from.
  const Movie& dictionaryOf(const Timeline& timeline) const;
  avm1::Vm& vm() { return *vm_; }

 private:
  struct QueuedScript {
    enum class Kind { Frame, Event, Handler, Construct };
    // What runs first: DoInitAction, then the initialize events of new
    // clips, then their constructions, then everything else in order.
    enum class Phase { InitAction, Initialize, Construct, Normal };
    Kind kind = Kind::Frame;
    std::shared_ptr<Timeline> timeline;
    std::span<const std::uint8_t> code;
    std::string handler;  // Handler: the method to call
    bool unload = false;  // runs although its clip is gone
    Phase phase = Phase::Normal;
  };

  std::shared_ptr<Timeline> makeTimeline(const Character& character, Timeline& parent, int depth,
                                         std::uint16_t id, const std::vector<ClipAction>* actions);
  void enterFrame(Timeline& timeline, std::uint32_t frame, bool run_scripts, DisplayList* reusable);
  void place(Timeline& timeline, const PlaceObject& tag, std::uint32_t frame, DisplayList* reusable);
  void remove(Timeline& timeline, int depth);
  // A clip with an unload handler leaves the timeline but stays on its
  // parent's list until the next tick.
  bool hasUnloadHandler(Timeline& clip);
  // Queues the unload events of a clip and the clips below it; true when one handles them.
  bool queueUnload(Timeline& clip);
  void keepUntilNextTick(Timeline& parent, DisplayList::iterator it);
  // The clip and those below it answer to their paths while their unload handlers run.
  void setUnloading(Timeline& clip, bool unloading);
  void dropUnloaded();
  void nameInstance(DisplayObject& object);
  void discard(DisplayObject& object);
  // Stops the scripts of an object's clip and those below it.
  void markRemoved(DisplayObject& object);
  void advance(Timeline& timeline);
  void advanceChildren();
  void queueEvent(Timeline& timeline, std::uint32_t event, const char* handler);
  void queueConstruction(Timeline& timeline);
  void construct(const std::shared_ptr<Timeline>& clip);
  bool canPutScripted(int depth) const;
  DisplayObject* putScripted(Timeline& parent, DisplayObject object, int depth);
  std::shared_ptr<Timeline> putConstructed(Timeline& parent, DisplayObject object, int depth,
                                           const std::vector<ClipAction>* actions);
  void runScript(const QueuedScript& script);
  void runScripts();
  void completeLoads();

  std::shared_ptr<const Movie> movie_;
  std::shared_ptr<Timeline> root_;
  std::unique_ptr<avm1::Vm> vm_;
  std::deque<QueuedScript> queue_;
  std::vector<std::weak_ptr<Timeline>> unloading_;  // kept until the next tick
  std::map<int, Level> levels_;
  std::weak_ptr<Timeline> focus_;
  bool focus_rect_ = true;
  bool forcing_root_ = false;
  // While a script makes a clip: where the constructions of it and its
  // children go, to run once it is on its parent's list.
  std::vector<QueuedScript>* constructing_into_ = nullptr;
  std::int64_t live_objects_ = 0;
  std::uint64_t created_ = 0;
  std::uint64_t instances_ = 0;  // clips named by the player
  double clock_ms_ = 0;
  double tick_ms_ = 0;
  Rect viewport_;
};

}  // namespace tarnwick::swf
