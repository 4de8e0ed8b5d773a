/*
 * Runs a loaded movie by driving a timeline engine tick by tick. SetMovie and LoadBytes both end
 * in load(), which drops the old movie, reads the new one and has reset() build an engine at the
 * start. Tick() and seek() move that engine on and count in ticks_; the stepping methods reach
 * seek() through GotoFrame(). Without an engine the playback calls do nothing.
 */
#include "swf/player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "swf/timeline_engine.h"

namespace tarnwick::swf {
namespace {

// Frame rate used when a movie declares none.
constexpr double kDefaultFrameRate = 12.0;

// The six-digit check leaves strtoul nothing it could reject or overflow on. "#FF8000" becomes
// 255, 128, 0 with full alpha.
std::optional<Rgba> parseHexColor(std::string text) {
  if (!text.empty() && text[0] == '#') text.erase(0, 1);
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    return std::nullopt;
  }
  const unsigned long v = std::strtoul(text.c_str(), nullptr, 16);
  return Rgba{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v), 255};
}

}  // namespace

Player::Player() = default;
Player::~Player() = default;

void Player::SetMovie(const std::string& path) {
  movie_folder_ = path.empty() ? std::filesystem::path() : std::filesystem::path(path).parent_path();
  // A bare file name has no parent folder; "." stands in, since an empty folder means that scripts
  // may load no files.
  if (!path.empty() && movie_folder_.empty()) movie_folder_ = ".";
  load(path, path.empty() ? MovieSource{} : [&path] { return Movie::fromFile(path); });
}

void Player::LoadBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                       const std::filesystem::path& folder) {
  movie_folder_ = folder;
  load(name, [bytes] { return Movie::fromBytes(bytes); });
}

void Player::load(const std::string& name, const MovieSource& read) {
  movie_path_ = name;
  movie_.reset();
  engine_.reset();
  load_error_.clear();
  ready_state_ = 0;
  if (!read) return;
  try {
    // The handler below spells out swf::LoadError because inside Player the plain name is the
    // member function. After a failure the ready state stays 0 and no engine exists.
    movie_ = read();
  } catch (const swf::LoadError& e) {
    load_error_ = e.what();
    return;
  }
  reset(false);
  ready_state_ = kReadyStateComplete;
}

void Player::reset(bool force_root) {
  // The handlers, clock step, folder and viewport are handed over here, so changes to them wait
  // for the next reset. With no clock step set, 12 frames per second gives 83.3 ms.
  engine_ = std::make_unique<TimelineEngine>(movie_, force_root, trace_,
                                             clock_step_ms_ > 0 ? clock_step_ms_ : 1000.0 / FrameRate(),
                                             movie_folder_, log_, viewport_);
  ticks_ = 0;
}

int Player::TotalFrames() const { return movie_ ? static_cast<int>(movie_->frameCount()) : 0; }

int Player::CurrentFrame() const { return engine_ ? static_cast<int>(engine_->root().currentFrame()) : 0; }

bool Player::IsPlaying() const { return engine_ && engine_->root().isPlaying(); }

void Player::Play() {
  if (engine_) engine_->setRootPlaying(true);
}

void Player::Stop() { StopPlay(); }

void Player::StopPlay() {
  if (engine_) engine_->setRootPlaying(false);
}

void Player::Back() {
  if (!engine_) return;
  if (CurrentFrame() > 0) GotoFrame(CurrentFrame() - 1);
  StopPlay();
}

void Player::Forward() {
  if (!engine_) return;
  GotoFrame(CurrentFrame() + 1);
  StopPlay();
}

void Player::GotoFrame(std::int32_t n) {
  if (!engine_) return;
  // TotalFrames() is at least 1 here, so the range is valid: with 10 frames, 50 becomes 9 and -3
  // becomes 0.
  const auto frame = static_cast<std::uint32_t>(std::clamp<std::int64_t>(n, 0, TotalFrames() - 1));
  seek(frame);
}

// The main timeline is "in step" while its frame equals the ticks since the
// start; only then can a seek go on from where it is and still show what
// `frame` ticks from the start would show.
void Player::seek(std::uint32_t frame) {
  const std::uint32_t current = engine_->root().currentFrame();
  const bool in_step = ticks_ == current;
  if (in_step && frame == current) return;
  // Saved first, as a reset replaces the engine. A 10-frame movie that looped to frame 2 after 12
  // ticks is out of step and replays from the start; going from 3 to 7 in step takes four ticks.
  const bool playing = IsPlaying();
  if (!in_step || frame < current) reset(true);
  while (ticks_ < frame) {
    engine_->tick(true);
    ++ticks_;
  }
  engine_->setRootPlaying(playing);
}

void Player::Tick() {
  if (!engine_) return;
  engine_->tick(false);
  // Counted even while the main timeline stands still, which puts it out of step for seek().
  ++ticks_;
}

void Player::Zoom(int factor) {
  if (factor <= 0) {
    zoom_ = 1.0;
  } else {
    zoom_ = std::clamp(zoom_ * 100.0 / factor, 1.0 / 64, 64.0);
  }
}

double Player::FrameRate() const {
  const double rate = movie_ ? movie_->header().frameRate() : 0.0;
  return rate > 0 ? rate : kDefaultFrameRate;
}

int Player::TickIntervalMs() const { return std::max(1, static_cast<int>(std::lround(1000.0 / FrameRate()))); }

const Timeline* Player::root() const { return engine_ ? &engine_->root() : nullptr; }

const DisplayObject* Player::rootObject() const { return engine_ ? &engine_->rootObject() : nullptr; }

void Player::visitLevels(void* context, void (*visit)(void*, const Level&)) const {
  if (!engine_) return;
  for (const auto& [n, level] : engine_->levels()) visit(context, {level.root.get(), &level.placed});
}

const DisplayObject* Player::focused(Matrix& to_root) const { return engine_ ? engine_->focused(to_root) : nullptr; }

Rgba Player::stageColor() const {
  // The numeric colour goes first, then the text one if it parses, then the movie's own, then
  // white.
  if (background_color_ >= 0) {
    const auto v = static_cast<std::uint32_t>(background_color_);
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v), 255};
  }
  if (const auto override_color = parseHexColor(bg_color_)) return *override_color;
  if (movie_ && movie_->backgroundColor()) return *movie_->backgroundColor();
  return {255, 255, 255, 255};
}

Rect Player::stageRect() const { return movie_ ? movie_->header().frame_size : Rect{}; }

StageView Player::view(int width, int height) const { return fitStage(stageRect(), width, height, zoom_); }

}  // namespace tarnwick::swf
