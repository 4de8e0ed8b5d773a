// What a batch shows while it runs: on a terminal one status line redrawn in
// place (movies done of all, pictures, time left) with failures written
// above it; otherwise one line per finished movie.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "cli/movie_job.h"

namespace tarnwick::cli {

// "m:ss" or "h:mm:ss" of a whole number of seconds.
std::string ClockText(double seconds);

// The status line: "[####      ] 3/10 movies, 245 pictures, 0:42 left".
// `progress` is the finished share of the batch, from 0 to 1; the time left
// is unknown (and not shown) below 0.
std::string StatusLine(int done, int total, std::int64_t pictures, double progress, double seconds_left);

class BatchDisplay {
 public:
  // `slots`: the movies converted at a time.
  BatchDisplay(std::ostream& out, bool terminal, int movies, int slots);

  // The pictures of the movie running in `slot` so far; every call may come
  // from another thread.
  void Progress(int slot, int value, int maximum);
  // The movie of `slot` has ended.
  void Finished(int slot, const MovieResult& result);
  // Ends the status line, so that other text starts on a line of its own.
  void Break();

 private:
  void Draw(bool now);
  std::string FinishedLine(const MovieResult& result) const;

  std::mutex mutex_;
  std::ostream& out_;
  const bool terminal_;
  const int movies_;
  const std::chrono::steady_clock::time_point began_;
  std::chrono::steady_clock::time_point drawn_;
  bool line_open_ = false;
  int done_ = 0;
  std::int64_t pictures_done_ = 0;
  struct Running {
    int value = 0;
    int maximum = 0;
  };
  std::vector<Running> running_;
};

}  // namespace tarnwick::cli
