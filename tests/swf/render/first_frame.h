// Renders the first frame of a movie a test wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "swf/player.h"
#include "swf/render/render.h"

namespace tarnwick::swf::render {

inline Picture renderFirstFrame(const std::vector<std::uint8_t>& movie, int width, int height,
                                const RenderOptions& options = {}) {
  Player player;
  player.LoadBytes(movie, "test.swf");
  EXPECT_EQ(player.ReadyState(), Player::kReadyStateComplete) << player.LoadError();
  Picture picture;
  render(player, picture, width, height, options);
  return picture;
}

}  // namespace tarnwick::swf::render
