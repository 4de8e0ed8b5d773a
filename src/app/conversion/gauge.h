#pragma once
// The conversion dialog's progress gauge: the skin's groove, filled in
// proportion to value / maximum, with a text in the middle.

#include <QString>
#include <QWidget>

namespace tarnwick::app {

class Gauge : public QWidget {
  Q_OBJECT
 public:
  explicit Gauge(QWidget* parent = nullptr);

  void setMaximum(int maximum);
  void setValue(int value);
  void setText(const QString& text);
  int minimum() const { return 0; }
  int maximum() const { return maximum_; }
  int value() const { return value_; }
  const QString& text() const { return text_; }
  // Filled columns for the current value.
  int filledWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int maximum_ = 100;
  int value_ = 0;
  QString text_;
};

}  // namespace tarnwick::app
