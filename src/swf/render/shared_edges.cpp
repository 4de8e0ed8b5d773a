#include "swf/render/shared_edges.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::swf::render {

std::uint8_t sampleAlpha(int samples) { return static_cast<std::uint8_t>(std::min(255, samples * 16)); }

// Drawing fill k through alpha m_k over the fills before it keeps of them
// the share left after the later ones, L_k = product of (1 - o_j m_j) over
// j > k. For each fill's samples to show by their share c_k, m_k = c_k / L_k
// (at most 1: where fills overlap the later one covers the earlier).
void shareEdgePixels(std::span<SampledFill> fills) {
  // The box around the fills that cover anything.
  CoveredBox all{0, 0, 0, 0};
  bool any = false;
  for (const SampledFill& f : fills) {
    if (f.coverage.empty()) continue;
    all = any ? CoveredBox{std::min(all.x0, f.box.x0), std::min(all.y0, f.box.y0), std::max(all.x1, f.box.x1),
                           std::max(all.y1, f.box.y1)}
              : f.box;
    any = true;
  }
  if (!any) return;
  // Row by row: what the later fills leave of each pixel of the row.
  static thread_local std::vector<float> left;
  left.resize(static_cast<std::size_t>(all.x1 - all.x0));
  for (int y = all.y0; y < all.y1; ++y) {
    std::fill(left.begin(), left.end(), 1.0f);
    for (auto f = fills.rbegin(); f != fills.rend(); ++f) {
      if (f->coverage.empty() || y < f->box.y0 || y >= f->box.y1) continue;
      const int width = f->box.x1 - f->box.x0;
      const auto opacity = static_cast<float>(std::clamp(f->opacity, 0.0, 1.0));
      std::uint8_t* row = f->coverage.data() + static_cast<std::size_t>(y - f->box.y0) * width;
      float* l = left.data() + (f->box.x0 - all.x0);
      for (int x = 0; x < width; ++x) {
        const int samples = row[x];
        if (samples == 0) continue;
        std::uint8_t alpha = sampleAlpha(samples);
        if (l[x] < 1.0f && l[x] > 0.0f) {
          alpha = static_cast<std::uint8_t>(std::min(255L, std::lround(alpha / l[x])));
        }
        row[x] = alpha;
        l[x] *= 1.0f - opacity * static_cast<float>(alpha) / 255.0f;
      }
    }
  }
}

}  // namespace tarnwick::swf::render
