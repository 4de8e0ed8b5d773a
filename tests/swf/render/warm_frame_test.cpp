// Drawing a frame again, once its characters are cached, allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "support/swf_writer.h"
#include "swf/render/render.h"

namespace {

// Replaces the program's plain operator new and delete so that a test can count heap allocations
// made while a switch is on. Every replaced new goes through one counting function over malloc.
// The test draws a movie once to fill the caches, then draws again with the switch on and expects
// a count of zero. Both variables are atomic because the replaced operators serve the whole
// process, on whichever thread allocates.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* counted(std::size_t size) noexcept {
  if (counting) ++allocations;
  // A request for 0 bytes asks for 1, since malloc(0) may return null, which the throwing forms
  // would report as bad_alloc.
  return std::malloc(size ? size : 1);
}

}  // namespace

// Every replaceable form of plain new and delete, so that they all pair
// malloc with free (GCC cannot see through that).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (void* p = counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace tarnwick::swf::render {
namespace {

using swf_writer::MovieWriter;
using swf_writer::Placement;
using swf_writer::TimelineWriter;

TEST(WarmFrame, ShapesLinesSpritesMasksAndBitmapsAllocateNothingOnceCached) {
  MovieWriter w(10, {0, 0, 4000, 3000});
  w.defineRectangle(1, {0, 0, 1000, 1000}, {255, 0, 0, 255});
  w.defineRectangle(2, {500, 500, 3000, 2000}, {0, 0, 255, 128});
  TimelineWriter inner;
  inner.place(1, 1);
  inner.place(2, 2);
  inner.showFrame();
  inner.showFrame();
  w.defineSprite(3, inner);
  Placement mask;
  mask.character_id = 2;
  // The mask at depth 1 clips depths 2 and 3, so the sprite and the blended shape are drawn
  // through it.
  mask.clip_depth = 3;
  w.place(1, mask);
  w.place(2, 3);
  Placement blended;
  blended.character_id = 1;
  blended.blend_mode = 3;
  w.place(3, blended);
  // A bitmap shrunk to a fifth, read from its mip levels at high quality.
  w.defineBitsLossless2(4, 16, std::vector<std::uint32_t>(16 * 16, 0xFF336699));
  // The stage maps 4000 twips to 200 pixels, 20 twips each. A bitmap pixel covers 4 twips, hence
  // the fifth.
  w.defineBitmapRectangle(5, {0, 0, 64, 64}, 4, Matrix{4, 0, 0, 4, 0, 0}, true);
  w.place(4, 5);
  w.defineOutlinedRectangle(6, {100, 100, 2000, 1500}, 40, {0, 128, 0, 255});
  w.place(5, 6);
  w.showFrame();
  w.showFrame();

  Player player;
  player.LoadBytes(w.bytes(), "warm.swf");
  ASSERT_EQ(player.ReadyState(), Player::kReadyStateComplete);
  Renderer renderer;
  Picture picture;
  for (const Quality q : {Quality::High, Quality::Low}) {
    // Warms up for each quality, outside the counted window.
    renderer.render(player, picture, 200, 150, {q});
    player.Tick();
    allocations = 0;
    counting = true;
    renderer.render(player, picture, 200, 150, {q});
    // Counting stops before the check, whose failure message may allocate.
    counting = false;
    EXPECT_EQ(allocations, 0) << "quality " << static_cast<int>(q);
  }
}

}  // namespace
}  // namespace tarnwick::swf::render
