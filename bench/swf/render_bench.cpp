// Frames per second of the renderer on the corpus movies at their own size,
// one thread, at high and low quality: every movie's rate, then the median
// and the slowest movie.
//
//   render_bench [CORPUS_DIR] [--frames N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "swf/player.h"
#include "swf/render/render.h"

namespace {

namespace fs = std::filesystem;
using tarnwick::Picture;
using tarnwick::swf::Player;
using tarnwick::swf::render::Quality;
using tarnwick::swf::render::Renderer;

// One movie's result at one quality. The quality is not stored, because main keeps a separate list
// for each.
struct Rate {
  std::string movie;
  double fps = 0;
};

// Renders `frames` frames of free playback (after one warm-up frame).
double framesPerSecond(Player& player, Quality quality, int frames) {
  // The stage is in twips, 20 to a pixel, so a width of 11000 gives 550 pixels. Each side is
  // clamped on its own: an empty stage still yields 1 pixel, and a huge one is timed at 4096.
  const tarnwick::swf::Rect stage = player.stageRect();
  const int w = std::clamp(stage.width() / 20, 1, 4096), h = std::clamp(stage.height() / 20, 1, 4096);
  Renderer renderer;
  Picture picture;
  // Runs before the clock is read, so first-use setup in the renderer and the picture stays out of
  // the rate.
  renderer.render(player, picture, w, h, {quality});
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    // The step to the next frame is timed together with its rendering.
    player.Tick();
    renderer.render(player, picture, w, h, {quality});
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The lower bound avoids a division by zero when the clock shows no elapsed time.
  return frames / std::max(seconds, 1e-9);
}

// The list is taken by value, so sorting it leaves the caller's order alone.
void report(const char* label, std::vector<Rate> rates) {
  // front() and the median index below need at least one entry.
  if (rates.empty()) return;
  // Ascending order puts the slowest movie first and the median at size / 2. With an even count
  // that is the upper of the middle two: index 2 of 4.
  std::sort(rates.begin(), rates.end(), [](const Rate& a, const Rate& b) { return a.fps < b.fps; });
  std::printf("%-6s %zu movies: median %.0f fps, slowest %.1f fps (%s)\n", label, rates.size(),
              rates[rates.size() / 2].fps, rates.front().fps, rates.front().movie.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  fs::path corpus = TARNWICK_CORPUS_DIR;
  int frames = 20;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) {
      // atoi gives 0 for text that is no number, which becomes 1 frame here.
      frames = std::max(1, std::atoi(argv[++i]));
    } else {
      corpus = a;
    }
  }
  std::vector<fs::path> movies;
  for (const char* folder : {"visual", "swfdec"}) {
    if (!fs::is_directory(corpus / folder)) continue;
    for (const auto& entry : fs::directory_iterator(corpus / folder)) {
      if (fs::exists(entry.path() / "movie.swf")) movies.push_back(entry.path() / "movie.swf");
    }
  }
  // Directory iteration has no fixed order; sorting makes the output of two runs comparable.
  std::sort(movies.begin(), movies.end());
  if (movies.empty()) {
    std::fprintf(stderr, "render_bench: no movies under %s\n", corpus.c_str());
    return 1;
  }
  std::vector<Rate> high, low;
  for (const fs::path& movie : movies) {
    const std::string name = movie.parent_path().filename().string();
    // The lists are passed as pointers so that the results land in high and low themselves. A new
    // Player for each quality makes both start from the same state.
    for (auto [quality, rates] : {std::pair{Quality::High, &high}, std::pair{Quality::Low, &low}}) {
      Player player;
      player.SetMovie(movie.string());
      // Leaves the quality loop only: the movie is dropped and the next one is tried.
      if (player.ReadyState() != Player::kReadyStateComplete) break;
      const double fps = framesPerSecond(player, quality, frames);
      rates->push_back({name, fps});
      std::printf("%-50s %-4s %8.1f fps\n", name.c_str(), quality == Quality::High ? "high" : "low", fps);
    }
  }
  report("high", high);
  report("low", low);
  return 0;
}
