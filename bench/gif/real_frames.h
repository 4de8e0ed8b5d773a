// Index frames of real movies: corpus movies rendered at 550 x 400 and reduced
// as each GIF quality reduces them ("General", "Good", "Best").
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_frames.h"
#include "gif/color_reduction.h"
#include "swf/player.h"
#include "swf/render/render.h"

namespace tarnwick::gif::bench {

// One frame ready for the encoders: one palette index per byte. The palette itself is not kept.
struct NamedFrame {
  std::string name;
  std::vector<std::uint8_t> pixels;
};

// Copies the bytes, so the result outlives the temporary picture that ReducePicture returns.
inline std::vector<std::uint8_t> IndexBytes(const Picture& reduced) {
  return {reduced.bytes().begin(), reduced.bytes().end()};
}

// The synthetic frames and, when the corpus is there, a frame of each real movie
// at each quality.
inline std::vector<NamedFrame> BenchFrames() {
  // The synthetic frames come first and keep the indices 0 to 2 with or without the corpus. Each
  // usable movie adds three more, so a full corpus gives 3 + 3 * 3 = 12, the number kFrameKinds in
  // gif_bench.cpp counts on.
  std::vector<NamedFrame> frames = {{"noise", NoiseFrame()}, {"flat", FlatFrame()}, {"web", WebFrame()}};
  struct Movie {
    const char* name;
    const char* folder;
    int frame;
  };
  const Movie movies[] = {{"acid-large", "from_shumway_acid_acid-large", 40},
                          {"acid-text-6", "from_shumway_acid_acid-text-6", 20},
                          {"bitmap-fill", "from_shumway_acid_acid-bitmap-fill", 10}};
  for (const Movie& movie : movies) {
    const auto path = std::filesystem::path(TARNWICK_CORPUS_DIR) / "visual" / movie.folder / "movie.swf";
    // A missing movie is left out rather than reported, which makes the list three entries shorter
    // and moves later movies forward.
    if (!std::filesystem::exists(path)) continue;
    swf::Player player;
    player.SetMovie(path.string());
    if (player.ReadyState() != swf::Player::kReadyStateComplete) continue;
    player.GotoFrame(movie.frame);
    player.StopPlay();
    Picture picture;
    // Rendered at the bench size whatever the movie's own stage is, because the encoders are told
    // kWidth x kHeight for every frame.
    swf::render::render(player, picture, kWidth, kHeight);
    const std::string name = movie.name;
    // The three qualities reduce the same rendered picture, so their index frames differ only
    // through palette and dither.
    frames.push_back({name + "/general", IndexBytes(ReducePicture(picture, PaletteMode::PaletteWeb216,
                                                                   DitherKind::NearestColor))});
    frames.push_back({name + "/good", IndexBytes(ReducePicture(picture, PaletteMode::PaletteWeb216,
                                                                DitherKind::DiffuseFloydSteinberg))});
    frames.push_back({name + "/best", IndexBytes(ReducePicture(picture, PaletteMode::PaletteOctree,
                                                                DitherKind::NearestColor, 8))});
  }
  return frames;
}

}  // namespace tarnwick::gif::bench
