// Plays a written movie and collects what its scripts trace.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/swf_writer.h"
#include "swf/player.h"

namespace tarnwick::swf {

// The lines traced while `movie` plays `frames` frames.
inline std::vector<std::string> tracedLines(const swf_writer::MovieWriter& movie, int frames = 1) {
  std::vector<std::string> lines;
  Player player;
  player.SetTraceHandler([&lines](const std::string& line) { lines.push_back(line); });
  player.LoadBytes(movie.bytes(), "test.swf");
  EXPECT_EQ(player.ReadyState(), Player::kReadyStateComplete) << player.LoadError();
  for (int n = 1; n < frames; ++n) player.Tick();
  return lines;
}

// The lines traced by a movie of one frame that runs `code`.
inline std::vector<std::string> tracedScript(const std::vector<std::uint8_t>& code, int version) {
  swf_writer::MovieWriter movie(version);
  movie.doAction(code);
  movie.showFrame();
  return tracedLines(movie);
}

}  // namespace tarnwick::swf
