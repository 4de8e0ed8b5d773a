// The picture strips of the buttons: every face is drawn over the part of the
// window background it covers, so the rounded faces blend into the skin.

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>

#include "app/shell/skin/skin.h"
#include "app/shell/skin/skin_internal.h"
#include "app/shell/skin/svg_picture.h"

namespace tarnwick::app::skin {
namespace {

// Picks the colour set in FacesOf and the corner radius in DrawFace: 4 pixels for Caption,
// CaptionClose and Link, 6 for Tool and Accent.
enum class Style { Caption, CaptionClose, Tool, Accent, Link };

// One state of a button. Alpha 0 in top leaves out the whole fill, whatever bottom holds, and
// alpha 0 in border leaves out the outline; content colours both glyph and label.
struct Face {
  QColor top, bottom, border, content;
  qreal offset = 0;  // content shift of the pressed state
};

// Faces per style in the column order normal, hover, pressed, disabled.
std::array<Face, 4> FacesOf(Style style) {
  // Fully transparent, so DrawFace skips that part and the window background shows through.
  const QColor none(0, 0, 0, 0);
  switch (style) {
    case Style::Caption:
      return {{{none, none, none, QColor(0x9A, 0xA5, 0xB5)},
               {QColor(0x33, 0x3C, 0x4B), QColor(0x2E, 0x36, 0x44), none, Qt::white},
               {QColor(0x26, 0x2D, 0x39), QColor(0x26, 0x2D, 0x39), none, QColor(0xE6, 0xEB, 0xF2), 0.5},
               {none, none, none, QColor(0x4A, 0x54, 0x62)}}};
    case Style::CaptionClose:
      return {{{none, none, none, QColor(0x9A, 0xA5, 0xB5)},
               {QColor(0xEC, 0x55, 0x5A), QColor(0xDF, 0x43, 0x49), none, Qt::white},
               {QColor(0xC2, 0x3A, 0x3F), QColor(0xB5, 0x33, 0x38), none, QColor(0xF5, 0xDA, 0xDB), 0.5},
               {none, none, none, QColor(0x4A, 0x54, 0x62)}}};
    case Style::Tool:
      return {{{QColor(0x2D, 0x35, 0x44), QColor(0x25, 0x2C, 0x38), QColor(0x3A, 0x43, 0x52), QColor(0xD5, 0xDC, 0xE6)},
               {QColor(0x32, 0x3D, 0x50), QColor(0x29, 0x33, 0x43), QColor(0x1F, 0x8B, 0xFF), QColor(0x6A, 0xB6, 0xFF)},
               {QColor(0x1A, 0x20, 0x29), QColor(0x1E, 0x25, 0x30), QColor(0x1F, 0x8B, 0xFF), QColor(0x6A, 0xB6, 0xFF), 1},
               {QColor(0x21, 0x26, 0x2F), QColor(0x1F, 0x24, 0x2C), QColor(0x2A, 0x31, 0x3C), QColor(0x4A, 0x54, 0x62)}}};
    case Style::Accent:
      return {{{QColor(0x2F, 0x97, 0xFF), QColor(0x0B, 0x6B, 0xE0), QColor(0x0A, 0x5F, 0xCB), Qt::white},
               {QColor(0x55, 0xAB, 0xFF), QColor(0x1C, 0x80, 0xF2), QColor(0x45, 0xA0, 0xFF), Qt::white},
               {QColor(0x0A, 0x5E, 0xC6), QColor(0x0B, 0x66, 0xD4), QColor(0x08, 0x4C, 0xA0), QColor(0xE0, 0xEE, 0xFF), 1},
               {QColor(0x2A, 0x31, 0x3C), QColor(0x25, 0x2B, 0x35), QColor(0x32, 0x3A, 0x47), QColor(0x6A, 0x75, 0x85)}}};
    case Style::Link:
      return {{{none, none, none, QColor(0x8A, 0x96, 0xA8)},
               {QColor(0x25, 0x2D, 0x3A), QColor(0x21, 0x28, 0x33), QColor(0x30, 0x39, 0x47), QColor(0x6A, 0xB6, 0xFF)},
               {QColor(0x1A, 0x1F, 0x27), QColor(0x1A, 0x1F, 0x27), QColor(0x2A, 0x31, 0x3C), QColor(0x6A, 0xB6, 0xFF), 0.5},
               {none, none, none, QColor(0x3E, 0x47, 0x54)}}};
  }
  return {};
}

// What a button shows, centred as one group. With an empty label the text width and the gap count
// as 0, and labelPixels may be 0 because the font size is then left alone.
struct Content {
  QString glyph;     // resource name, empty for none
  qreal glyphSize;   // pixels
  QString label;     // empty for none
  int labelPixels;   // font size of the label
};

// Draws one state with its top left corner at the painter's origin: fill, outline, then glyph and
// label side by side. For a 34 x 31 button with a 16 pixel glyph and no label, x is (34 - 16) / 2
// = 9 and the glyph's top is round(15.5 - 8) = 8; a pressed offset of 1 makes the top round(8.5) =
// 9.
void DrawFace(QPainter& p, QSizeF size, Style style, const Face& face, const Content& content) {
  const qreal radius = (style == Style::Caption || style == Style::CaptionClose || style == Style::Link) ? 4 : 6;
  // Half a pixel in from each edge, the one pixel wide outline covers whole pixels instead of
  // being smeared over two by antialiasing.
  const QRectF box(0.5, 0.5, size.width() - 1, size.height() - 1);
  QPainterPath shape;
  shape.addRoundedRect(box, radius, radius);
  if (face.top.alpha() > 0) {
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, face.top);
    fill.setColorAt(1, face.bottom);
    p.fillPath(shape, fill);
  }
  if (face.border.alpha() > 0) {
    p.setPen(QPen(face.border, 1));
    p.drawPath(shape);
  }

  QFont font(QStringLiteral("Liberation Sans"));
  // QFont accepts only pixel sizes above zero, so buttons without a label keep the default size.
  if (content.labelPixels > 0) font.setPixelSize(content.labelPixels);
  font.setBold(true);
  const QFontMetricsF metrics(font);
  const qreal textWidth = content.label.isEmpty() ? 0 : metrics.horizontalAdvance(content.label);
  const qreal gap = (!content.glyph.isEmpty() && !content.label.isEmpty()) ? 5 : 0;
  const qreal glyphWidth = content.glyph.isEmpty() ? 0 : content.glyphSize;
  // Rounded to a whole pixel so that the group does not start between two pixels and blur.
  qreal x = std::round((size.width() - glyphWidth - gap - textWidth) / 2);
  const qreal centreY = size.height() / 2 + face.offset;
  if (!content.glyph.isEmpty()) {
    DrawGlyph(p, content.glyph,
              QRectF(x, std::round(centreY - content.glyphSize / 2), content.glyphSize, content.glyphSize),
              face.content);
    x += glyphWidth + gap;
  }
  if (!content.label.isEmpty()) {
    p.setFont(font);
    p.setPen(face.content);
    // drawText takes the baseline, so half the capital height below the centre puts capitals in
    // the middle; descenders hang below and do not count.
    const qreal baseline = std::round(centreY + (metrics.capHeight()) / 2);
    p.drawText(QPointF(x, baseline), content.label);
  }
}

// Four columns of `size` drawn over `background` (the skin under the button).
QImage Strip(const QImage& background, Style style, const Content& content) {
  // The background crop sets the cell size: a 34 x 31 crop gives a 136 x 31 strip.
  const QSize size = background.size();
  QImage strip(size.width() * 4, size.height(), QImage::Format_RGB32);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const auto faces = FacesOf(style);
  for (int column = 0; column < 4; ++column) {
    p.save();
    // Moves the origin to the column, so DrawFace works in cell coordinates; restore() undoes this
    // along with the pen and font DrawFace set.
    p.translate(column * size.width(), 0);
    p.drawImage(0, 0, background);
    DrawFace(p, size, style, faces[column], content);
    p.restore();
  }
  return strip;
}

QString Glyph(const char* name) { return QStringLiteral("glyphs/%1.svg").arg(QLatin1String(name)); }

QImage MainCrop(int x, int y, int w, int h) { return MainWindowBase().copy(x, y, w, h); }

// Each crop is the rectangle the button covers in its window, and its width and height become the
// size of the face. A button that is moved or resized needs the same numbers here, or its corners
// show the wrong piece of background. Open, cropped at 67 x 31, gives the 268 x 31 strip listed in
// skin.h.
QImage MakeStrip(Button button) {
  switch (button) {
    case Button::Minimize:
      return Strip(MainCrop(704, 2, 27, 21), Style::Caption, {Glyph("minimize"), 12, {}, 0});
    case Button::Exit:
      return Strip(MainCrop(731, 2, 45, 21), Style::CaptionClose, {Glyph("close"), 12, {}, 0});
    case Button::Open:
      return Strip(MainCrop(380, 49, 67, 31), Style::Accent, {Glyph("open"), 15, QStringLiteral("Open"), 12});
    case Button::Play:
      return Strip(MainCrop(26, 419, 34, 31), Style::Tool, {Glyph("play"), 16, {}, 0});
    case Button::Pause:
      return Strip(MainCrop(66, 419, 34, 31), Style::Tool, {Glyph("pause"), 16, {}, 0});
    case Button::Stop:
      return Strip(MainCrop(106, 419, 34, 31), Style::Tool, {Glyph("stop"), 16, {}, 0});
    case Button::Previous:
      return Strip(MainCrop(146, 419, 34, 31), Style::Tool, {Glyph("previous"), 16, {}, 0});
    case Button::Next:
      return Strip(MainCrop(186, 419, 34, 31), Style::Tool, {Glyph("next"), 16, {}, 0});
    case Button::Capture:
      return Strip(MainCrop(226, 419, 34, 31), Style::Tool, {Glyph("capture"), 17, {}, 0});
    case Button::Run:
      return Strip(MainCrop(649, 474, 93, 44), Style::Accent, {Glyph("convert"), 20, QStringLiteral("Convert"), 14});
    case Button::Help:
      return Strip(MainCrop(7, 496, 67, 21), Style::Link, {Glyph("help"), 13, QStringLiteral("Help"), 11});
    case Button::About:
      return Strip(MainCrop(79, 496, 67, 21), Style::Link, {Glyph("about"), 13, QStringLiteral("About"), 11});
    case Button::Home:
      return Strip(MainCrop(151, 496, 67, 21), Style::Link, {Glyph("home"), 13, QStringLiteral("Home"), 11});
    case Button::Email:
      return Strip(MainCrop(223, 496, 67, 21), Style::Link, {Glyph("email"), 13, QStringLiteral("E-mail"), 11});
    case Button::Effects:
      return Strip(MainCrop(680, 422, 66, 25), Style::Tool, {Glyph("effects"), 14, QStringLiteral("Effects"), 11});
    case Button::Close:
      // The same rectangle that Tsure_Form gives KelButton2.
      return Strip(MessageDialog().copy(306, 1, 45, 19), Style::CaptionClose, {Glyph("close"), 11, {}, 0});
    case Button::Start:
      return Strip(RunDialog().copy(355, 228, 84, 84), Style::Accent, {Glyph("play"), 18, QStringLiteral("Start"), 15});
    case Button::RunClose:
      return Strip(RunDialog().copy(399, 1, 45, 19), Style::CaptionClose, {Glyph("close"), 11, {}, 0});
    case Button::Folder:
      return Strip(RunDialog().copy(400, 88, 20, 20), Style::Tool, {Glyph("open"), 12, {}, 0});
  }
  return {};
}

}  // namespace

// Draws a strip at its first request and keeps it; a null image marks a slot not drawn yet. The
// enum value is the index, and kButtonCount is taken from Folder, so Folder has to stay the last
// enumerator.
QImage ButtonStrip(Button button) {
  static std::array<QImage, kButtonCount> cache;
  QImage& strip = cache[static_cast<std::size_t>(button)];
  if (strip.isNull()) strip = MakeStrip(button);
  return strip;
}

// Row n starts at n * 29, so Yes to all, row 6, starts at y = 174. The row constants in
// sure_form.cpp use the same numbers, so a change of order here has to be made there too.
QImage DialogButtons() {
  static const QImage strip = [] {
    constexpr int kWidth = 75;
    constexpr int kHeight = 29;
    struct Row {
      const char* label;
      Style style;
    };
    // Rows in strip order; the dialog uses OK (2), Cancel (3), Yes to all (6) and No (7).
    const Row rows[] = {{"Yes", Style::Accent},   {"Retry", Style::Tool},      {"OK", Style::Accent},
                        {"Cancel", Style::Tool},  {"Open", Style::Tool},       {"Close", Style::Tool},
                        {"Yes to all", Style::Tool}, {"No", Style::Tool},      {"Help", Style::Tool}};
    // One patch of the dialog serves all nine rows, since a face can be shown at different places,
    // such as OK at x = 32, 96 or 142.
    const QImage background = MessageDialog().copy(32, 148, kWidth, kHeight);
    QImage image(kWidth * 4, kHeight * 9, QImage::Format_RGB32);
    QPainter p(&image);
    int y = 0;
    for (const Row& row : rows) {
      p.drawImage(0, y, Strip(background, row.style, {{}, 0, QString::fromLatin1(row.label), 12}));
      y += kHeight;
    }
    return image;
  }();
  return strip;
}

QImage PanelCloseStrip() {
  static const QImage strip =
      Strip(EffectsPanel().copy(144, 0, 45, 19), Style::CaptionClose, {Glyph("close"), 11, {}, 0});
  return strip;
}

}  // namespace tarnwick::app::skin
