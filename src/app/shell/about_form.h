#pragma once
// Tabout_form: the about box with the version and the product's web page.

#include <QDialog>

class QLabel;

namespace tarnwick::app {

class TKelButton;

class Tabout_form : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 234;

  explicit Tabout_form(QWidget* parent = nullptr);

  QLabel* Image1;
  QLabel* Label6;  // version
  QLabel* Label4;
  QLabel* Label2;  // web page link
  TKelButton* KelButton2;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tarnwick::app
