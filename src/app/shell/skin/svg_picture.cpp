/*
 * Turns SVG resources into images of a requested size and paints them as one-colour glyphs.
 * DrawGlyph() goes through RenderSvg() and tints the result, so as a glyph a source that cannot be
 * loaded appears as a solid block in the glyph's colour, not in magenta.
 */
#include "app/shell/skin/svg_picture.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tarnwick::app::skin {
namespace {

QString ResourcePath(const QString& name) { return QStringLiteral(":/skin/") + name; }

}  // namespace

QImage RenderSvg(const QString& name, int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  QSvgRenderer renderer(ResourcePath(name));
  if (!renderer.isValid()) {
    image.fill(Qt::magenta);
    return image;
  }
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, width, height));
  return image;
}

void DrawGlyph(QPainter& painter, const QString& name, const QRectF& target, const QColor& color) {
  // Render at device pixels of the target, then tint through the coverage.
  const QRect pixels = target.toAlignedRect();
  QImage glyph = RenderSvg(name, pixels.width(), pixels.height());
  {
    QPainter tint(&glyph);
    // SourceIn keeps the glyph's alpha and replaces its colour, so antialiased edges stay soft.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(glyph.rect(), color);
  }
  painter.drawImage(target, glyph);
}

}  // namespace tarnwick::app::skin
