/*
 * Composes the window backgrounds by rendering an SVG, painting the product logo over it and
 * converting the result to RGB32. Each background is held in a function static, so it is built at
 * the first call and later calls return the same pixels. MainWindow() adds the empty position bar
 * to MainWindowBase(), and Splash() adds the version text.
 */
#include "app/shell/skin/skin.h"

#include <QFont>
#include <QPainter>

#include "app/shell/links.h"
#include "app/shell/skin/skin_internal.h"
#include "app/shell/skin/svg_picture.h"
#include "identity/product_icon.h"

namespace tarnwick::app::skin {
namespace {

// The logo drawn over a rendered background.
QImage WithLogo(QImage background, const QRectF& logo) {
  // The image is taken by value, so painting detaches it from the caller's copy. logo should be
  // square, as its width alone picks the icon size.
  QPainter p(&background);
  p.setRenderHint(QPainter::Antialiasing);
  p.drawImage(logo, identity::ProductIconImage(int(logo.width())));
  return background;
}

QImage Opaque(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

}  // namespace

QImage MainWindowBase() {
  static const QImage picture =
      Opaque(WithLogo(RenderSvg(QStringLiteral("main_window.svg"), 790, 530), {14, 9, 23, 23}));
  return picture;
}

QImage MainWindow() {
  static const QImage picture = [] {
    QImage image = MainWindowBase();
    // The empty position bar shows before a movie gives it a position.
    QPainter p(&image);
    // BarGroove() cuts its own background from MainWindowBase() at this same place. Cutting it
    // from MainWindow() would re-enter the static initialisation that is running here.
    p.drawImage(274, 427, BarGroove());
    p.end();
    return image;
  }();
  return picture;
}

QImage MessageDialog() {
  static const QImage picture =
      Opaque(WithLogo(RenderSvg(QStringLiteral("message_dialog.svg"), 363, 197), {9, 5, 15, 15}));
  return picture;
}

QImage RunDialog() {
  static const QImage picture =
      Opaque(WithLogo(RenderSvg(QStringLiteral("run_dialog.svg"), 459, 326), {9, 5, 15, 15}));
  return picture;
}

QImage AboutBox() {
  static const QImage picture = [] {
    QImage image = RenderSvg(QStringLiteral("about_box.svg"), 400, 234);
    image = WithLogo(image, {9, 5, 15, 15});
    image = WithLogo(image, {24, 50, 64, 64});
    return Opaque(image);
  }();
  return picture;
}

QImage Splash() {
  static const QImage picture = [] {
    QImage image = WithLogo(RenderSvg(QStringLiteral("splash.svg"), 430, 239), {40, 54, 80, 80});
    QPainter p(&image);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(QColor(0x6F, 0x86, 0xA6));
    p.drawText(138, 153, QStringLiteral("Version ") + VersionText());
    p.end();
    return Opaque(image);
  }();
  return picture;
}

QIcon AppIcon() { return identity::ProductIcon(); }

}  // namespace tarnwick::app::skin
