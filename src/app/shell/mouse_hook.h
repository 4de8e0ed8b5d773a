#pragma once
// The converter's mouse hook: an application-wide event filter that sees every
// mouse event of the GUI thread before its widget does and never consumes one.

#include <QObject>

#include <functional>

class QMouseEvent;

namespace tarnwick::app {

class MouseHook : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(QObject* target, const QMouseEvent& event)>;

  MouseHook() = default;
  ~MouseHook() override;

  void install();  // starts watching the application's mouse events
  void remove();
  bool isInstalled() const { return installed_; }
  void setHandler(Handler handler) { handler_ = std::move(handler); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Handler handler_;
  bool installed_ = false;
};

}  // namespace tarnwick::app
