#include "app/shell/window_geometry.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

namespace tarnwick::app {

QPoint CenterOnScreen(QSize screen, QSize window) {
  return {screen.width() / 2 - window.width() / 2, screen.height() / 2 - window.height() / 2};
}

QPoint CenterOver(const QRect& caller, QSize dialog) {
  return {caller.width() / 2 + caller.left() - dialog.width() / 2,
          caller.height() / 2 + caller.top() - dialog.height() / 2};
}

QRegion RoundedWindowRegion(QSize size) {
  // The region covers x 1 .. width-1 and y 1 .. height-1, as a rounded
  // rectangle whose right and bottom edges are exclusive.
  QPainterPath path;
  path.addRoundedRect(QRectF(1, 1, size.width() - 1, size.height() - 1), 4.5, 4.5);
  return QRegion(path.toFillPolygon().toPolygon());
}

void ApplyRoundedRegion(QWidget& window) { window.setMask(RoundedWindowRegion(window.size())); }

void CenterWindowOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  window.move(CenterOnScreen(screen->geometry().size(), window.size()));
}

}  // namespace tarnwick::app
