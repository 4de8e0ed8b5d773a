/*
 * Composes the position bar off screen and puts it on PaintBox1 through an event filter.
 * PaintBox1Paint builds BarBitmap from the work area's position, and the filter copies that bitmap
 * at each paint event. A mouse press runs the other way: pixel to frame, then player, bar and
 * start box.
 */
#include "app/movie/position_bar.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "app/movie/bar_scale.h"
#include "app/movie/flash_player.h"
#include "app/movie/work_area_view.h"
#include "app/shell/main_form.h"

namespace tarnwick::app {

PositionBar::PositionBar(TForm1& form, AppState& state) : QObject(&form), form_(form), state_(state) {
  form_.PaintBox1->installEventFilter(this);
}

bool PositionBar::live() const { return state_.PlayerReady && state_.Area.FrameSpan != 0; }

void PositionBar::PaintBox1Paint() {
  if (live()) {
    state_.BarBitmap = form_.Image1.copy();
    const auto fill = FrameToPixel(state_.Area.PositionFrame, state_.Area.FrameSpan);
    QPainter painter(&state_.BarBitmap);
    // The end is inclusive, so position 0 still draws one column at kBarFirstPixel; the width test
    // stops the fill at the bitmap's edge.
    for (std::int64_t x = kBarFirstPixel; x <= kBarFirstPixel + fill && x < state_.BarBitmap.width(); ++x) {
      painter.drawImage(static_cast<int>(x), 0, form_.Image2);
    }
  }
  // update() only queues a paint event; the filter below does the drawing.
  form_.PaintBox1->update();
}

void PositionBar::PaintBox1MouseDown(int x) {
  if (!live() || x - kBarFirstPixel < 0 || !form_.PlayerControl) return;
  state_.Area.PositionFrame = PixelToFrame(x - kBarFirstPixel, state_.Area.FrameSpan);
  form_.PlayerControl->GotoFrame(PlayerFrame(state_.Area.PositionFrame));
  PaintBox1Paint();
  // The guarded write keeps SS_EDITChange from turning a seek into a new StartFrame.
  WriteFrameBox(state_, *form_.SS_EDIT, state_.Area.PositionFrame);
}

bool PositionBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched != form_.PaintBox1) return false;
  if (event->type() == QEvent::Paint) {
    if (live() && !state_.BarBitmap.isNull()) {
      QPainter painter(form_.PaintBox1);
      painter.drawImage(0, 0, state_.BarBitmap);
    }
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    PaintBox1MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint().x());
    return true;
  }
  return false;
}

}  // namespace tarnwick::app
