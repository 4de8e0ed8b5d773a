/*
 * Turns reports from several converting threads into console output under one mutex. Progress
 * stores a slot's latest counts, while Finished clears them and adds the movie to the totals; on a
 * terminal both end in Draw, which estimates the time left and rewrites the status line.
 * line_open_ tells whether that line still waits for its line break, which Break supplies before
 * other text.
 */
#include "cli/batch_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarnwick::cli {
namespace {

constexpr auto kRedrawPause = std::chrono::milliseconds(200);
constexpr int kBarWidth = 20;

}  // namespace

std::string ClockText(double seconds) {
  // Rounding comes before the split into units, so 59.6 becomes 60 and prints as "1:00"; a
  // negative time counts as 0.
  const auto whole = static_cast<long long>(std::llround(std::max(0.0, seconds)));
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

std::string StatusLine(int done, int total, std::int64_t pictures, double progress, double seconds_left) {
  // The cast truncates: 0.29 of 20 cells is 5.8 and fills 5. The clamp keeps the padding count
  // below from going negative.
  const int filled = static_cast<int>(kBarWidth * std::clamp(progress, 0.0, 1.0));
  std::string line(1, '[');
  line.append(filled, '#').append(kBarWidth - filled, ' ').append("] ");
  line.append(std::to_string(done)).append("/").append(std::to_string(total)).append(" movies, ");
  line.append(std::to_string(pictures)).append(" pictures");
  if (seconds_left >= 0) line.append(", ").append(ClockText(seconds_left)).append(" left");
  return line;
}

BatchDisplay::BatchDisplay(std::ostream& out, bool terminal, int movies, int slots)
    : out_(out),
      terminal_(terminal),
      movies_(movies),
      began_(std::chrono::steady_clock::now()),
      running_(static_cast<std::size_t>(std::max(slots, 1))) {}

void BatchDisplay::Progress(int slot, int value, int maximum) {
  const std::lock_guard lock(mutex_);
  running_[static_cast<std::size_t>(slot)] = {value, maximum};
  Draw(false);
}

void BatchDisplay::Finished(int slot, const MovieResult& result) {
  const std::lock_guard lock(mutex_);
  // An empty slot adds nothing in Draw, so the movie is not counted both as running and as done.
  running_[static_cast<std::size_t>(slot)] = {};
  ++done_;
  pictures_done_ += result.pictures;
  if (!terminal_) {
    out_ << FinishedLine(result) << "\n" << std::flush;
    return;
  }
  if (result.status == MovieStatus::Failed || result.status == MovieStatus::Stopped) {
    // Erases the status line, so the failure takes its place and Draw starts a new one below.
    out_ << "\r\x1b[K" << FinishedLine(result) << "\n";
    line_open_ = false;
  }
  Draw(true);
}

void BatchDisplay::Break() {
  const std::lock_guard lock(mutex_);
  if (line_open_) out_ << "\n" << std::flush;
  line_open_ = false;
}

void BatchDisplay::Draw(bool now) {
  if (!terminal_) return;
  const auto time = std::chrono::steady_clock::now();
  if (!now && line_open_ && time - drawn_ < kRedrawPause) return;
  drawn_ = time;
  // Running movies count for their share of pictures taken.
  double share = done_;
  std::int64_t pictures = pictures_done_;
  for (const Running& movie : running_) {
    if (movie.maximum > 0) share += static_cast<double>(movie.value) / movie.maximum;
    pictures += movie.value;
  }
  const double elapsed = std::chrono::duration<double>(time - began_).count();
  // Scales the time spent by the work left: 30 s for 2.5 of 10 movies gives 30 * 7.5 / 2.5 = 90 s.
  // With no progress yet, -1 hides the time.
  const double left = share > 0 ? elapsed * (movies_ - share) / share : -1;
  // Erasing after the text removes the tail of a longer earlier line.
  out_ << "\r" << StatusLine(done_, movies_, pictures, movies_ > 0 ? share / movies_ : 1, left) << "\x1b[K"
       << std::flush;
  line_open_ = true;
}

std::string BatchDisplay::FinishedLine(const MovieResult& result) const {
  std::string line(1, '[');
  line.append(std::to_string(done_)).append("/").append(std::to_string(movies_)).append("] ");
  line.append(result.input).append(": ").append(StatusName(result.status));
  if (result.status == MovieStatus::Done) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, ", %d picture(s), %zu file(s), %.2f s", result.pictures,
                  result.outputs.size(), result.seconds);
    line.append(numbers);
  }
  if (!result.message.empty()) line.append(result.status == MovieStatus::Done ? ", " : ": ").append(result.message);
  return line;
}

}  // namespace tarnwick::cli
