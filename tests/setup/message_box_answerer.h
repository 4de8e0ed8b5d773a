// Answers the message boxes a window under test shows, recording each one.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace tarnwick::testing {

class MessageBoxAnswerer : public QObject {
 public:
  struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
  };

  // The answers are given in order; once they run out, boxes are answered
  // with Ok, or No when there is no Ok.
  explicit MessageBoxAnswerer(QList<QMessageBox::StandardButton> answers = {})
      : answers_(std::move(answers)) {
    connect(&timer_, &QTimer::timeout, this, &MessageBoxAnswerer::Answer);
    timer_.start(5);
  }

  const QList<Seen>& seen() const { return seen_; }
  QStringList texts() const {
    QStringList texts;
    for (const Seen& box : seen_) texts << box.text;
    return texts;
  }

 private:
  void Answer() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || !box->isVisible() || answered_.contains(box)) continue;
      answered_.append(box);
      seen_.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
      QMessageBox::StandardButton answer =
          box->button(QMessageBox::Ok) != nullptr ? QMessageBox::Ok : QMessageBox::No;
      if (!answers_.isEmpty()) answer = answers_.takeFirst();
      QAbstractButton* button = box->button(answer);
      if (button == nullptr) button = box->buttons().value(0);
      if (button != nullptr) button->click();
    }
  }

  QList<QMessageBox::StandardButton> answers_;
  QList<Seen> seen_;
  QList<QPointer<QMessageBox>> answered_;
  QTimer timer_;
};

}  // namespace tarnwick::testing
