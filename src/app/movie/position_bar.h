#pragma once
// The position bar PaintBox1: the empty bar Image1 with the columns of Image2
// up to the position frame, composed in BarBitmap; a click seeks.

#include <QObject>

#include "app/shell/app_state.h"

namespace tarnwick::app {

class TForm1;

class PositionBar : public QObject {
  Q_OBJECT
 public:
  PositionBar(TForm1& form, AppState& state);

  // Composes the bar for PositionFrame and shows it. With no accepted movie
  // or a movie of one frame nothing is drawn.
  void PaintBox1Paint();
  // Seeks the frame under x (within the paint box).
  void PaintBox1MouseDown(int x);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool live() const;

  TForm1& form_;
  AppState& state_;
};

}  // namespace tarnwick::app
