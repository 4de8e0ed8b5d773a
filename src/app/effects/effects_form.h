#pragma once
// TForm3: the borderless effects panel. It slides out from behind the main
// window's right edge, stays docked to it while either window moves, and
// slides back in when an effect is picked or the panel is closed.

#include <QRegion>
#include <QSize>
#include <QWidget>

#include <array>

class QLabel;

namespace tarnwick::app {

class TForm1;
class TKelButton;

// The panel's window shape: a rounded rectangle with 9 x 9 corner ellipses
// from the left edge `edge` to the panel's width, over its whole height. An
// edge at the width leaves nothing to show.
QRegion PanelShape(int edge, QSize panel);

class TForm3 : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 202;
  static constexpr int kHeight = 529;
  static constexpr int kSlideStep = 20;   // pixels per frame
  static constexpr int kFramePause = 10;  // ms between frames
  static constexpr int kDockOffset = 2;   // the docked panel's left lies this far inside the main window

  // Created hidden; the main window's effects button opens it.
  explicit TForm3(TForm1& main);

  QLabel* Image1;  // the background; dragging it moves the panel
  // The effect buttons by tag (0 "None" to 11 "Blue") and their form names.
  std::array<TKelButton*, 12> EffectButtons{};
  TKelButton* KelButton1;
  TKelButton* KelButton2;
  TKelButton* KelButton3;
  TKelButton* KelButton5;
  TKelButton* KelButton6;
  TKelButton* KelButton7;
  TKelButton* KelButton8;
  TKelButton* KelButton9;
  TKelButton* KelButton10;
  TKelButton* KelButton11;
  TKelButton* KelButton12;
  TKelButton* KelButton13;
  TKelButton* KelButton4;  // close

  // False from the start until the first slide-out ends and during every
  // slide; while true, a move of either window moves the other along.
  bool PanelDocked = false;

  // The main window's effects button: shows the panel and slides it out.
  void MainKelButton1Click();
  // An effect button: writes the choice and its icon to the main window,
  // then slides the panel in and closes it.
  void KelButton1Click(int tag);
  // The close button: slides in and closes, keeping the choice.
  void KelButton4Click();

  bool isSliding() const { return sliding_; }
  int shapeEdge() const { return edge_; }

 signals:
  // One frame of a slide has been placed: the shape's left edge is `edge`.
  void slideFrame(int edge);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setShape(int edge);
  void slideIn();
  void pause();
  void dockToMain();   // the main window has moved
  void dockMainToMe(); // the panel has moved

  TForm1& main_;
  bool sliding_ = false;
  int edge_ = 0;
};

}  // namespace tarnwick::app
