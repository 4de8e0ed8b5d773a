/*
 * Wraps the movie engine's player in a widget. Playback and navigation calls go to player_ and end
 * in changed(), which marks the rendered frame stale and asks for a repaint; paintEvent renders
 * once and reuses that frame until the next change or resize. The timer drives onClock, which
 * plays as many ticks as the elapsed time calls for, as long as the clock is wanted and the movie
 * is complete.
 */
#include "app/movie/flash_player.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace tarnwick::app {
namespace {

using Clock = std::chrono::steady_clock;

// A clock that falls further behind than this gives up the missed ticks
// instead of racing through them.
constexpr double kMostLateSeconds = 1.0;

}  // namespace

FlashPlayer::FlashPlayer(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  clock_.setTimerType(Qt::PreciseTimer);
  connect(&clock_, &QTimer::timeout, this, &FlashPlayer::onClock);
}

FlashPlayer::~FlashPlayer() = default;

void FlashPlayer::SetMovie(const QString& path) {
  player_.SetMovie(path.toStdString());
  clock_ticks_ = 0;
  frames_shown_ = 0;
  // Has to follow the loading, since the ready state and the tick interval are those of the new
  // movie.
  updateClock();
  changed();
}

QString FlashPlayer::Movie() const { return QString::fromStdString(player_.GetMovie()); }

void FlashPlayer::Play() {
  player_.Play();
  changed();
}

void FlashPlayer::Stop() {
  player_.Stop();
  changed();
}

void FlashPlayer::StopPlay() {
  player_.StopPlay();
  changed();
}

void FlashPlayer::Back() {
  player_.Back();
  changed();
}

void FlashPlayer::Forward() {
  player_.Forward();
  changed();
}

void FlashPlayer::GotoFrame(std::int32_t n) {
  player_.GotoFrame(n);
  changed();
}

void FlashPlayer::Zoom(int factor) {
  player_.Zoom(factor);
  changed();
}

void FlashPlayer::SetBGColor(const QString& color) {
  player_.SetBGColor(color.toStdString());
  changed();
}

QString FlashPlayer::BGColor() const { return QString::fromStdString(player_.GetBGColor()); }

void FlashPlayer::SetBackgroundColor(std::int32_t color) {
  player_.SetBackgroundColor(color);
  changed();
}

Picture FlashPlayer::PaintPicture() { return driver_.GrabFrame(std::max(1, width()), std::max(1, height())); }

void FlashPlayer::setClockRunning(bool running) {
  clock_wanted_ = running;
  updateClock();
}

void FlashPlayer::updateClock() {
  const bool run = clock_wanted_ && player_.ReadyState() == kReadyStateComplete;
  if (!run) {
    clock_.stop();
    return;
  }
  // Origin and count restart together: onClock compares the ticks due since the origin with the
  // count, so resetting just one would skip or repeat movie time.
  clock_origin_ = Clock::now();
  clock_ticks_ = 0;
  // Waking twice per tick keeps a tick at most half an interval late.
  clock_.start(std::max(1, player_.TickIntervalMs() / 2));
}

// Ticks are counted from the clock's origin, so a slow paint costs shown
// frames, never movie time.
void FlashPlayer::onClock() {
  const double rate = player_.FrameRate();
  const double elapsed = std::chrono::duration<double>(Clock::now() - clock_origin_).count();
  auto due = static_cast<std::int64_t>(elapsed * rate);
  // At 12 frames a second the limit is 13 ticks: with 40 due and 10 played, the count jumps to 39
  // and a single tick is played.
  if (due - clock_ticks_ > static_cast<std::int64_t>(kMostLateSeconds * rate) + 1) {
    clock_ticks_ = due - 1;
  }
  // The timer fires about twice per tick, so many calls find nothing due and leave without a
  // repaint.
  if (due <= clock_ticks_) return;
  for (; clock_ticks_ < due; ++clock_ticks_) player_.Tick();
  changed();
}

void FlashPlayer::changed() {
  frame_stale_ = true;
  update();
}

void FlashPlayer::resizeEvent(QResizeEvent* event) {
  frame_stale_ = true;
  QWidget::resizeEvent(event);
}

void FlashPlayer::paintEvent(QPaintEvent*) {
  if (width() <= 0 || height() <= 0) return;
  if (frame_stale_ || frame_.width() != width() || frame_.height() != height()) {
    driver_.renderer().render(player_, frame_, width(), height(),
                              {swf::render::Quality::High, swf::render::PixelFormat::Bgr24});
    frame_stale_ = false;
    ++frames_shown_;
  }
  // The image borrows the bytes of frame_ without copying them, so frame_ must not change until it
  // has been drawn.
  const QImage image(frame_.bytes().data(), frame_.width(), frame_.height(),
                     static_cast<qsizetype>(frame_.stride()), QImage::Format_BGR888);
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

}  // namespace tarnwick::app
