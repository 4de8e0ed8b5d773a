#include "swf/render/focus_rect.h"

#include <cmath>

#include "swf/player.h"
#include "swf/render/object_bounds.h"

namespace tarnwick::swf::render {
namespace {

// The rectangle is this many device pixels wide, inside the bounds.
constexpr double kWidth = 3.0;

// Flash covers a pixel by 4 x 4 samples at the centres of its quarters: an
// edge moved to the next quarter boundary past the samples it leaves out
// gives the same coverage.
double toSamples(double v) { return std::ceil(4.0 * v - 0.5) / 4.0; }

}  // namespace

void drawFocusRect(cairo_t* cr, const Player& player, const Matrix& stage) {
  Matrix to_root;
  const DisplayObject* focused = player.focused(to_root);
  if (!focused) return;
  const auto box = deviceBounds(*focused, stage * to_root * focused->matrix);
  if (!box) return;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  const double x0 = toSamples(box->x0), y0 = toSamples(box->y0), x1 = toSamples(box->x1), y1 = toSamples(box->y1);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  if (x1 - x0 > 2 * kWidth && y1 - y0 > 2 * kWidth) {
    cairo_rectangle(cr, x0 + kWidth, y0 + kWidth, x1 - x0 - 2 * kWidth, y1 - y0 - 2 * kWidth);
  }
  cairo_set_source_rgb(cr, 1.0, 1.0, 0.0);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace tarnwick::swf::render
