// Runs the timelines of one movie: applies the control tags of each frame
// to the display lists, advances the main timeline and every sprite on a
// tick, and runs the frame scripts queued by them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

#include "swf/display_list.h"
#include "swf/movie.h"

namespace tarnwick::swf {

class TimelineEngine {
 public:
  // Puts the main timeline on frame 0 and runs its scripts; with
  // `force_root` they cannot move the main timeline away from it.
  explicit TimelineEngine(std::shared_ptr<const Movie> movie, bool force_root = false);

  const Timeline& root() const { return *root_; }
  void setRootPlaying(bool playing) { root_->playing_ = playing; }

  // One tick. With `force_root` the main timeline moves to its next frame
  // whatever its playing flag, and scripts cannot move it elsewhere.
  void tick(bool force_root);

  // Operations for the scripts.
  int swfVersion() const { return movie_->header().version; }
  std::shared_ptr<Timeline> resolveTarget(const std::shared_ptr<Timeline>& self, std::string_view path) const;
  bool isRemoved(const Timeline& timeline) const { return timeline.removed_; }
  std::uint32_t frameCount(const Timeline& timeline) const { return timeline.frameCount(); }
  std::uint32_t currentFrame(const Timeline& timeline) const { return timeline.current_; }
  std::string_view name(const Timeline& timeline) const;
  // Label lookup ignores case; false when there is no such label.
  bool findLabel(const Timeline& timeline, std::string_view label, std::uint32_t& frame) const;
  void setPlaying(Timeline& timeline, bool playing) { timeline.playing_ = playing; }
  // Shows `frame` (clamped to the last) and queues its scripts. Ignored for
  // the main timeline while it is forced.
  void gotoFrame(Timeline& timeline, std::uint32_t frame);
  // Scripts share a budget of instructions per tick; false once it is spent.
  bool spendInstruction() { return instructions_left_-- > 0; }

 private:
  struct QueuedScript {
    std::shared_ptr<Timeline> timeline;
    const ActionBlock* block;
  };

  std::shared_ptr<Timeline> makeTimeline(const Character& character, Timeline& parent);
  void enterFrame(Timeline& timeline, std::uint32_t frame, bool run_scripts, DisplayList* reusable);
  void place(Timeline& timeline, const PlaceObject& tag, std::uint32_t frame, DisplayList* reusable);
  void remove(Timeline& timeline, int depth);
  void discard(DisplayObject& object);
  void advance(Timeline& timeline);
  void advanceChildren(Timeline& timeline);
  void runScripts();

  std::shared_ptr<const Movie> movie_;
  std::shared_ptr<Timeline> root_;
  std::deque<QueuedScript> queue_;
  bool forcing_root_ = false;
  std::int64_t live_objects_ = 0;
  std::int64_t instructions_left_ = 0;
};

}  // namespace tarnwick::swf
