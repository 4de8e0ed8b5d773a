/*
 * Turns marker drags, button clicks and typed numbers into the start and end frames of the shared
 * work area. Each route ends alike: it sets the frame and PositionFrame in state_.Area, then
 * redraws the bar and the numbers from those fields, so the fields must be written first. Drags
 * derive the frame from the marker's pixel, while buttons and typing place the marker from the
 * frame. EditGuard separates text written by the program from text typed by the user.
 */
#include "app/movie/work_area_selection.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>

#include "app/movie/bar_scale.h"
#include "app/movie/flash_player.h"
#include "app/movie/position_bar.h"
#include "app/movie/work_area_view.h"
#include "app/shell/kel_button.h"
#include "app/shell/main_form.h"

namespace tarnwick::app {
namespace {

// The box's text as a frame number; 0 when it is empty or no number.
std::int64_t BoxValue(const QLineEdit& box) {
  // A number beyond the int range fails toInt as well, so 99999999999 counts as 0.
  bool ok = false;
  const int value = box.text().toInt(&ok);
  return ok ? value : 0;
}

// The key filter sees only key presses, so the context menu with its Paste entry and input method
// composition are switched off here, as their text would not pass through it.
void SetupFrameBox(QLineEdit& box, QObject* keyFilter) {
  box.installEventFilter(keyFilter);
  box.setContextMenuPolicy(Qt::PreventContextMenu);
  box.setAttribute(Qt::WA_InputMethodEnabled, false);
}

}  // namespace

WorkAreaSelection::WorkAreaSelection(TForm1& form, AppState& state, PositionBar& bar)
    : QObject(&form), form_(form), state_(state), bar_(bar) {
  // The markers' pictures leave the mouse to their panels.
  form.Image3->setAttribute(Qt::WA_TransparentForMouseEvents);
  form.Image4->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Lets the picture stretch to whatever width PlaceWorkImage gives the label.
  form.work_image->setScaledContents(true);
  // The bar between the markers reaches under them; the markers stay on top.
  form.work_image->setAttribute(Qt::WA_TransparentForMouseEvents);
  form.Panel1->raise();
  form.Panel2->raise();
  form.mouseHook().setHandler(
      [this](QObject* target, const QMouseEvent& event) { MouseHookProc(target, event); });
  connect(form.SpeedButton1, &QToolButton::clicked, this, &WorkAreaSelection::SpeedButton1Click);
  connect(form.SpeedButton2, &QToolButton::clicked, this, &WorkAreaSelection::SpeedButton2Click);
  connect(form.SS_EDIT, &QLineEdit::textChanged, this, &WorkAreaSelection::SS_EDITChange);
  connect(form.ES_EDIT, &QLineEdit::textChanged, this, &WorkAreaSelection::ES_EDITChange);
  SetupFrameBox(*form.SS_EDIT, this);
  SetupFrameBox(*form.ES_EDIT, this);
}

// The hook's handler captures this, so it must be cleared before the object goes away.
WorkAreaSelection::~WorkAreaSelection() { form_.mouseHook().setHandler({}); }

bool WorkAreaSelection::markersLive() const {
  return state_.Area.FrameSpan != 0 && form_.PLAY_BUTTON->isEnabled() && form_.PlayerControl;
}

// EditGuard is tested here because textChanged also fires for text set by the program; without it,
// WriteFrameBox would start another seek.
bool WorkAreaSelection::typingLive() const {
  return !state_.EditGuard && state_.Area.FrameSpan != 0 && state_.PlayerReady && form_.PlayerControl;
}

void WorkAreaSelection::MouseHookProc(QObject* target, const QMouseEvent& event) {
  // A widget's events pass its top-level window first; the widget's own
  // delivery is the one that counts.
  if (!target->isWidgetType()) return;
  const bool onStart = target == form_.Panel1;
  const bool onEnd = target == form_.Panel2;
  // Global coordinates are used because the marker moves under the pointer during a drag, which
  // would shift positions local to it.
  const int mouseX = event.globalPosition().toPoint().x();
  const bool guard = state_.Area.FrameSpan != 0;
  if (guard) state_.EditGuard = true;
  switch (event.type()) {
    case QEvent::MouseButtonPress:
      if (event.button() == Qt::LeftButton && (onStart || onEnd)) {
        DragOriginX = mouseX;
        Dragging = true;
      }
      break;
    case QEvent::MouseButtonRelease:
      if (event.button() == Qt::LeftButton && Dragging) {
        Dragging = false;
        // The liveness test also guarantees the player pointer that goTo dereferences without a
        // check of its own.
        if (markersLive() && onStart) dropStartMarker();
        if (markersLive() && onEnd) dropEndMarker();
      }
      break;
    case QEvent::MouseMove:
      if (Dragging && markersLive() && (onStart || onEnd)) {
        QFrame& marker = onStart ? *form_.Panel1 : *form_.Panel2;
        // The marker moves by the pointer's travel since the last event: with the origin at 500
        // and the pointer at 507, a marker at 40 goes to 47 and the origin becomes 507.
        int left = marker.x() + (mouseX - DragOriginX);
        if (onStart) {
          left = std::max(left, kStartMarkerLeft);
          // The markers stay at least one pixel apart: with Panel2 at 200, Panel1 stops at 199.
          // This test comes after the outer limit and so has the last word.
          if (left >= form_.Panel2->x()) left = form_.Panel2->x() - 1;
        } else {
          left = std::min(left, kEndMarkerLeft);
          if (form_.Panel1->x() >= left) left = form_.Panel1->x() + 1;
        }
        marker.move(left, marker.y());
        // The origin follows the pointer even while the marker is held at a limit, so the marker
        // moves again as soon as the pointer turns back.
        DragOriginX = mouseX;
        PlaceWorkImage(form_);
      }
      break;
    default:
      break;
  }
  if (guard) state_.EditGuard = false;
}

void WorkAreaSelection::goTo(std::int64_t frame) {
  form_.setCursor(Qt::WaitCursor);
  form_.PlayerControl->GotoFrame(PlayerFrame(frame));
  form_.unsetCursor();
}

// The marker stays where it was dropped; only the frame is rounded.
void WorkAreaSelection::dropStartMarker() {
  WorkArea& area = state_.Area;
  area.StartFrame = PixelToFrame(form_.Panel1->x() - kStartMarkerLeft, area.FrameSpan);
  // Leaves at least one frame after the start: with LastFrame 99 the start is at most 98. The test
  // for negatives comes second because this subtraction can itself give -1.
  if (area.StartFrame >= area.LastFrame) area.StartFrame = area.LastFrame - 1;
  if (area.StartFrame < 0) area.StartFrame = 0;
  area.PositionFrame = area.StartFrame;
  goTo(area.StartFrame);
  bar_.PaintBox1Paint();
  WriteFrameBox(state_, *form_.SS_EDIT, area.StartFrame);
  ShowWorkAreaNumbers(form_, state_);
}

void WorkAreaSelection::dropEndMarker() {
  WorkArea& area = state_.Area;
  // The end marker is measured from kStartMarkerLeft too, so both markers share one zero and
  // moveMarker can place either with the same formula.
  area.EndFrame = PixelToFrame(form_.Panel2->x() - kStartMarkerLeft, area.FrameSpan);
  if (area.EndFrame > area.LastFrame) area.EndFrame = area.LastFrame;
  if (area.EndFrame <= 0) area.EndFrame = 1;
  area.PositionFrame = area.EndFrame;
  goTo(area.EndFrame);
  bar_.PaintBox1Paint();
  WriteFrameBox(state_, *form_.ES_EDIT, area.EndFrame);
  ShowWorkAreaNumbers(form_, state_);
}

void WorkAreaSelection::moveMarker(bool start, std::int64_t frame) {
  QFrame& marker = start ? *form_.Panel1 : *form_.Panel2;
  // The reverse of the drop calculation. The pixel is clamped while still 64 bits wide, so a
  // far-off frame cannot wrap when narrowed to int.
  const auto left = kStartMarkerLeft + FrameToPixel(frame, state_.Area.FrameSpan);
  marker.move(static_cast<int>(std::clamp<std::int64_t>(left, INT16_MIN, INT16_MAX)), marker.y());
  // Must follow the move, since the picture's geometry is read from the markers' current
  // positions.
  PlaceWorkImage(form_);
}

void WorkAreaSelection::SpeedButton1Click() {
  FlashPlayer* player = form_.PlayerControl;
  if (state_.Area.FrameSpan == 0 || !player) return;
  const std::int64_t frame = player->CurrentFrame();
  state_.Area.PositionFrame = frame;
  // With 100 frames, 0 to 99 are accepted as a start. On refusal PositionFrame has already
  // changed, but the bar is not redrawn.
  if (frame > player->TotalFrames() - 1) return;
  state_.Area.StartFrame = player->CurrentFrame();
  moveMarker(true, frame);
  ShowWorkAreaNumbers(form_, state_);
  bar_.PaintBox1Paint();
}

void WorkAreaSelection::SpeedButton2Click() {
  FlashPlayer* player = form_.PlayerControl;
  if (state_.Area.FrameSpan == 0 || !player) return;
  const std::int64_t frame = player->CurrentFrame();
  state_.Area.PositionFrame = frame;
  // Frame 0 cannot be an end, because the work area needs a frame before it.
  if (frame <= 0) return;
  state_.Area.EndFrame = player->CurrentFrame();
  moveMarker(false, frame);
  ShowWorkAreaNumbers(form_, state_);
  bar_.PaintBox1Paint();
  WriteFrameBox(state_, *form_.ES_EDIT, frame);
}

// Replacing the box's text from here runs this handler once more with the
// new text before this call goes on with the same value.
void WorkAreaSelection::SS_EDITChange() {
  if (!typingLive()) return;
  // An empty box counts as 0, so clearing it seeks to frame 0.
  std::int64_t value = BoxValue(*form_.SS_EDIT);
  const std::int64_t total = form_.PlayerControl->TotalFrames();
  // The start may be at most the last frame but one: with 100 frames, 99 or more becomes 98.
  if (value >= total - 1) {
    value = total - 2;
    form_.SS_EDIT->setText(QString::number(value));
  }
  if (value < 0) {
    value = 0;
    form_.SS_EDIT->setText(QStringLiteral("0"));
  }
  form_.PlayerControl->GotoFrame(PlayerFrame(value));
  state_.Area.PositionFrame = state_.Area.StartFrame = value;
  bar_.PaintBox1Paint();
  moveMarker(true, value);
  ShowWorkAreaNumbers(form_, state_);
}

void WorkAreaSelection::ES_EDITChange() {
  if (!typingLive()) return;
  std::int64_t value = BoxValue(*form_.ES_EDIT);
  const std::int64_t total = form_.PlayerControl->TotalFrames();
  // With 100 frames and the start at 40, 150 becomes 99 and 7 becomes 41. The handler started
  // again by setText finds the corrected value and sets the same text, which emits no further
  // change, so the nesting ends.
  if (value >= total - 1) {
    value = total - 1;
    form_.ES_EDIT->setText(QString::number(value));
  }
  if (value <= state_.Area.StartFrame) {
    value = state_.Area.StartFrame + 1;
    form_.ES_EDIT->setText(QString::number(value));
  }
  form_.PlayerControl->GotoFrame(PlayerFrame(value));
  state_.Area.PositionFrame = state_.Area.EndFrame = value;
  bar_.PaintBox1Paint();
  moveMarker(false, value);
  ShowWorkAreaNumbers(form_, state_);
}

// Of the characters typed only digits reach the boxes; Backspace is
// discarded too. Delete, the arrows, Tab and the like work as usual.
bool WorkAreaSelection::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || (watched != form_.SS_EDIT && watched != form_.ES_EDIT)) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // Backspace needs its own test: its text is not printable, so the next line would let it
  // through.
  if (key->key() == Qt::Key_Backspace) return true;
  if (key->text().isEmpty() || !key->text().front().isPrint()) return false;
  const QChar c = key->text().front();
  return !(c >= u'0' && c <= u'9');
}

}  // namespace tarnwick::app
