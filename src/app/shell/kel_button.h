#pragma once
// TKelButton: a button drawn from a strip of four pictures (normal, hover,
// pressed, disabled) that fades between its normal and hover pictures.

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace tarnwick::app {

class TKelButton : public QWidget {
  Q_OBJECT
 public:
  enum Column { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };
  static constexpr int kFadeInterval = 10;  // ms
  static constexpr int kFadeStep = 10;

  explicit TKelButton(QWidget* parent = nullptr);

  // Takes a copy of the strip; a non-empty strip sizes the button to one
  // column and switches the fade on.
  void setPicture(const QImage& strip);
  const QImage& picture() const { return strip_; }
  void setAni(bool on) { ani_ = on; }
  bool ani() const { return ani_; }
  void setMYText(const QString& text);
  const QString& MYText() const { return text_; }
  void setMYTextColor(const QColor& color);
  const QColor& MYTextColor() const { return textColor_; }

  // What the button shows at this moment.
  const QImage& shownPicture() const { return shown_; }
  QImage column(Column c) const;
  int alpha() const { return alpha_; }
  bool isFading() const { return fadingIn_ || fadingOut_; }
  const QTimer& fadeTimer() const { return timer_; }

  // One tick of the fade timer.
  void fadeStep();

 signals:
  void clicked();
  void mouseEntered();
  void mouseLeft();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void draw(const QImage& picture);  // shows `picture` as it is
  void paintCaption(QImage& picture) const;
  void drawCaption();  // the caption over what is shown now
  void stopFade();

  QImage strip_;
  QImage shown_;
  bool ani_ = false;
  QString text_;
  QColor textColor_ = Qt::black;
  int alpha_ = 0;
  bool fadingIn_ = false;
  bool fadingOut_ = false;
  bool drawnDirectly_ = false;  // the next paint shows shown_ rather than the resting picture
  QTimer timer_;
};

}  // namespace tarnwick::app
