#pragma once
// FlashPlayer: the player control of the converter's windows. It holds a
// movie engine player, plays it on a steady clock at the movie's frame rate
// and paints the frame it shows at its own size, the whole stage fitted in.

#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>

#include "picture/picture.h"
#include "swf/player.h"
#include "swf/render/player_driver.h"

namespace tarnwick::app {

class FlashPlayer : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kReadyStateComplete = swf::Player::kReadyStateComplete;

  explicit FlashPlayer(QWidget* parent = nullptr);
  ~FlashPlayer() override;

  // Setting the movie loads it at once; an empty path unloads.
  void SetMovie(const QString& path);
  QString Movie() const;
  int ReadyState() const { return player_.ReadyState(); }
  int TotalFrames() const { return player_.TotalFrames(); }
  int CurrentFrame() const { return player_.CurrentFrame(); }
  bool IsPlaying() const { return player_.IsPlaying(); }

  void Play();
  void Stop();
  void StopPlay();
  void Back();
  void Forward();
  // Shows frame n before returning (clamped to the movie's frames).
  void GotoFrame(std::int32_t n);
  void Zoom(int factor);

  void SetScaleMode(int mode) { player_.SetScaleMode(mode); }
  int ScaleMode() const { return player_.GetScaleMode(); }
  void SetBGColor(const QString& color);
  QString BGColor() const;
  void SetBackgroundColor(std::int32_t color);
  std::int32_t BackgroundColor() const { return player_.GetBackgroundColor(); }

  // The frame shown now, at the control's size, 24 bits.
  Picture PaintPicture();

  // The clock ticks the movie while one is loaded; an unseen player whose
  // frames a conversion steps keeps it off and is driven by driver().
  void setClockRunning(bool running);
  bool clockRunning() const { return clock_wanted_; }
  swf::render::PlayerDriver& driver() { return driver_; }

  // Ticks played by the clock and distinct frames painted since the movie
  // was loaded.
  std::int64_t ticksPlayed() const { return clock_ticks_; }
  std::int64_t framesShown() const { return frames_shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void changed();  // the picture shown is out of date
  void updateClock();
  void onClock();

  swf::Player player_;
  swf::render::PlayerDriver driver_{player_};
  QTimer clock_;
  bool clock_wanted_ = true;
  std::chrono::steady_clock::time_point clock_origin_;
  std::int64_t clock_ticks_ = 0;
  std::int64_t frames_shown_ = 0;
  Picture frame_;           // last rendering, at the size it was made
  bool frame_stale_ = true;
};

}  // namespace tarnwick::app
