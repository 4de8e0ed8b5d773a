// `--report FILE`: one JSON object per line for each movie of a batch, written
// as the movie ends, so an interrupted run still tells what it did.
#pragma once

#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

#include "cli/movie_job.h"

namespace tarnwick::cli {

// `text` as a JSON string, quotes included. Bytes that are not UTF-8 are
// taken as Latin-1 characters.
std::string JsonString(std::string_view text);

// {"input":..,"outputs":[..],"pictures":..,"bytes":..,"seconds":..,"status":..,"message":..}
std::string JsonLine(const MovieResult& result);

class BatchReport {
 public:
  // Replaces the file with an empty report; the cause when it cannot.
  std::string Open(const std::string& path);
  // Appends the movie's line and flushes it; safe from several threads.
  void Write(const MovieResult& result);

 private:
  std::mutex mutex_;
  std::ofstream file_;
};

}  // namespace tarnwick::cli
