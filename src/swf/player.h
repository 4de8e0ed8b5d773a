// The player: loads a movie and offers the operations of a Flash Player
// control (load, ready state, play, stop, step, seek, frame count) over the
// mutable state of the playing movie. Drawing is left to the renderer, which
// reads root() and view().
//
// Frame semantics: frame n (0-based) looks as if the movie had played from
// its start for n ticks; nested sprites advance on every tick. Seeking
// forward advances tick by tick, seeking backward replays from frame 0, and
// a seek puts the main timeline on the wanted frame whatever its scripts say.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "swf/display_list.h"
#include "swf/geometry.h"
#include "swf/movie.h"
#include "swf/stage_view.h"

namespace tarnwick::swf {

class TimelineEngine;

class Player {
 public:
  // The ready state of a movie that loaded and can be played.
  static constexpr int kReadyStateComplete = 4;

  Player();
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Loads the movie at `path` at once (the control's Movie property); an
  // empty path unloads. Never throws for a bad file: ReadyState() is then
  // not 4 and LoadError() says why.
  void SetMovie(const std::string& path);
  const std::string& GetMovie() const { return movie_path_; }
  // Loads a movie held in memory; `name` becomes GetMovie(). Its scripts
  // load files from `folder` (none when it is empty).
  void LoadBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                 const std::filesystem::path& folder = {});
  int ReadyState() const { return ready_state_; }
  const std::string& LoadError() const { return load_error_; }

  int TotalFrames() const;
  int CurrentFrame() const;
  bool IsPlaying() const;
  void Play();
  void Stop();
  void StopPlay();
  void Back();
  void Forward();
  // Shows frame n before returning; n beyond the last frame shows the last,
  // a negative n the first.
  void GotoFrame(std::int32_t n);
  // Relative zoom: 0 restores the view of the whole stage, 50 doubles the
  // size of what is shown, 200 halves it.
  void Zoom(int factor);
  // Kept for the host to read back; view() always fits the whole stage
  // (mode 0, "show all"), the one mode the program sets.
  void SetScaleMode(int mode) { scale_mode_ = mode; }
  int GetScaleMode() const { return scale_mode_; }
  // Colour override as "RRGGBB" or "#RRGGBB"; anything else leaves the
  // movie's own background.
  void SetBGColor(const std::string& color) { bg_color_ = color; }
  const std::string& GetBGColor() const { return bg_color_; }
  // 0xRRGGBB override of the background; -1 for none.
  void SetBackgroundColor(std::int32_t color) { background_color_ = color; }
  std::int32_t GetBackgroundColor() const { return background_color_; }

  // One tick of playback: the main timeline moves on when it plays (and
  // loops after its last frame), every playing sprite moves on, and the
  // scripts of the frames entered run. The host calls it every
  // TickIntervalMs() while a movie is loaded.
  void Tick();
  double FrameRate() const;
  // Receives every trace() line of the movie's scripts from the next load
  // or seek on; without one they are dropped.
  void SetTraceHandler(std::function<void(const std::string&)> handler) { trace_ = std::move(handler); }
  // Receives the lines the player logs about the movie's scripts (refused
  // loads, stopped scripts) from the next load or seek on.
  void SetLogHandler(std::function<void(const std::string&)> handler) { log_ = std::move(handler); }
  // How far the scripts' clock moves per tick; 0 (the default) is one
  // frame interval.
  void SetClockStepMs(double ms) { clock_step_ms_ = ms; }
  // The size in pixels of the window scripts are told shows the stage, from
  // the next load or seek on; 0 (the default) is the stage's own size.
  void SetViewportSize(int width, int height) { viewport_ = {0, 0, width * 20, height * 20}; }
  int TickIntervalMs() const;

  // For the renderer. root() is null without a movie; it stays valid until
  // the next call that loads, seeks or ticks (a seek back rebuilds it).
  const std::shared_ptr<const Movie>& movie() const { return movie_; }
  const Timeline* root() const;
  // How the main timeline itself is placed (null without a movie).
  const DisplayObject* rootObject() const;
  // The roots of the levels, level 0 first, each with how it is placed; the
  // renderer draws them in this order.
  struct Level {
    const Timeline* root;
    const DisplayObject* placed;
  };
  template <class Visit>
  void forEachLevel(Visit&& visit) const {
    visitLevels(&visit, [](void* v, const Level& level) { (*static_cast<std::remove_reference_t<Visit>*>(v))(level); });
  }
  // The clip with the keyboard focus and the matrix from its parent's space to the main timeline's.
  const DisplayObject* focused(Matrix& to_root) const;
  Rgba stageColor() const;
  Rect stageRect() const;
  StageView view(int width, int height) const;

 private:
  // Calls `visit(context, level)` for each level in order, allocating nothing.
  void visitLevels(void* context, void (*visit)(void*, const Level&)) const;
  using MovieSource = std::function<std::shared_ptr<const Movie>()>;
  // Unloads, then loads what `read` gives (nothing when it is empty).
  void load(const std::string& name, const MovieSource& read);
  void reset(bool force_root);
  void seek(std::uint32_t frame);

  std::string movie_path_;
  std::filesystem::path movie_folder_;  // where its scripts may load from
  int ready_state_ = 0;
  std::string load_error_;
  std::shared_ptr<const Movie> movie_;
  std::unique_ptr<TimelineEngine> engine_;
  std::uint64_t ticks_ = 0;  // since the last reset
  int scale_mode_ = 0;
  double zoom_ = 1.0;
  std::string bg_color_;
  std::int32_t background_color_ = -1;
  std::function<void(const std::string&)> trace_;
  std::function<void(const std::string&)> log_;
  double clock_step_ms_ = 0;
  Rect viewport_;
};

}  // namespace tarnwick::swf
