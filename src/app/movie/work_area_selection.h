#pragma once
// Choosing the work area: the start and end markers dragged above the bar
// (through the main window's mouse hook), the "StartFrame" and "EndFrame"
// buttons, and the frame numbers typed into SS_EDIT and ES_EDIT.

#include <QObject>

#include "app/shell/app_state.h"

class QMouseEvent;

namespace tarnwick::app {

class PositionBar;
class TForm1;

class WorkAreaSelection : public QObject {
  Q_OBJECT
 public:
  WorkAreaSelection(TForm1& form, AppState& state, PositionBar& bar);
  ~WorkAreaSelection() override;

  // The marker logic of the mouse hook; sees every mouse event of the
  // program and consumes none.
  void MouseHookProc(QObject* target, const QMouseEvent& event);

  void SpeedButton1Click();
  void SpeedButton2Click();
  void SS_EDITChange();
  void ES_EDITChange();

  bool dragging() const { return Dragging; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;  // SH_EDITKeyPress

 private:
  bool markersLive() const;
  bool typingLive() const;
  void dropStartMarker();
  void dropEndMarker();
  // Puts the start or end marker at the pixel of `frame`.
  void moveMarker(bool start, std::int64_t frame);
  void goTo(std::int64_t frame);  // with the hourglass cursor

  TForm1& form_;
  AppState& state_;
  PositionBar& bar_;
  bool Dragging = false;
  int DragOriginX = 0;
};

}  // namespace tarnwick::app
