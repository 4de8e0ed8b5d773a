#pragma once
// Rendering of the skin's SVG sources.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace tarnwick::app::skin {

// The SVG resource `name` (relative to the skin folder) drawn at `width` x
// `height`; a missing or broken source gives a magenta picture, so that it
// shows at once.
QImage RenderSvg(const QString& name, int width, int height);

// Draws the SVG resource `name` into `target` of `painter`, recoloured to
// `color` (the source's own colours are kept as coverage only).
void DrawGlyph(QPainter& painter, const QString& name, const QRectF& target, const QColor& color);

}  // namespace tarnwick::app::skin
