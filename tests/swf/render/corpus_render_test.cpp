// The renderer against the shared corpus: the fidelity rates may not fall
// below what the renderer has reached, and no robustness movie crashes or
// hangs it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "swf/player.h"
#include "swf/render/render.h"
#include "tools/fidelity/fidelity_run.h"

// Fontconfig, which Cairo uses for system fonts, keeps its configuration
// until the process ends; the leak checker is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace tarnwick::fidelity {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = TARNWICK_CORPUS_DIR;

TEST(CorpusRender, FidelityRatesHoldTheirGround) {
  if (!fs::is_directory(kCorpus / "visual") || !fs::is_directory(kCorpus / "swfdec")) {
    GTEST_SKIP() << "no visual and swfdec corpus at " << kCorpus;
  }
  const std::vector<Case> cases = loadCases(kCorpus);
  ASSERT_GE(cases.size(), 300u);
  std::vector<CaseResult> results;
  for (const Case& c : cases) results.push_back(runCase(c, std::nullopt));
  const Summary s = summarize(results);
  printSummary(s, std::cout);
  // Reached: script-free near 111 of 113 (98.2 %), strict 96 (85.0 %); all
  // cases near 288 of 303 (95.0 %), strict 238 (78.5 %). One case of slack.
  EXPECT_GE(s.script_free.nearRate(), 97.3);
  EXPECT_GE(s.script_free.strictRate(), 84.0);
  EXPECT_GE(s.all.nearRate(), 94.7);
  EXPECT_GE(s.all.strictRate(), 78.2);
}

TEST(CorpusRender, RobustnessMoviesRenderWithinBounds) {
  if (!fs::is_directory(kCorpus / "robustness")) GTEST_SKIP() << "no robustness corpus at " << kCorpus;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kCorpus / "robustness")) {
    if (entry.path().extension() == ".swf") files.push_back(entry.path());
  }
  ASSERT_FALSE(files.empty());
  swf::render::Renderer renderer;
  Picture picture;
  for (const fs::path& file : files) {
    const auto start = std::chrono::steady_clock::now();
    swf::Player player;
    player.SetMovie(file.string());
    if (player.ReadyState() != swf::Player::kReadyStateComplete) continue;
    for (int tick = 0; tick < 3; ++tick) {
      renderer.render(player, picture, 160, 120, {tick == 1 ? swf::render::Quality::Low : swf::render::Quality::High});
      player.Tick();
    }
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 20.0) << file;
  }
}

}  // namespace
}  // namespace tarnwick::fidelity
