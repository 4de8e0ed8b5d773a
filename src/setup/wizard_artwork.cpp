/*
 * Paints the wizard's left banner into a pixmap in layers, later ones over earlier ones: gradient,
 * bands, icon, then two lines of text.
 */
#include "setup/wizard_artwork.h"

#include <QLinearGradient>
#include <QPainter>

#include "identity/product_icon.h"

namespace tarnwick::setup {

QPixmap WizardBanner() {
  QPixmap banner(164, 312);
  QPainter painter(&banner);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient background(0, 0, 164, 312);
  background.setColorAt(0, QColor(18, 52, 110));
  background.setColorAt(1, QColor(20, 130, 170));
  painter.fillRect(banner.rect(), background);

  // Soft diagonal bands for depth.
  painter.setPen(Qt::NoPen);
  // Four circles around the lower right corner, with radii 260, 205, 150 and 95, drawn largest
  // first. Their faint whites, alpha 14, 18, 22 and 26, add up, so the corner ends up lightest.
  for (int i = 0; i < 4; ++i) {
    painter.setBrush(QColor(255, 255, 255, 14 + i * 4));
    painter.drawEllipse(QPointF(164, 312), 260 - i * 55, 260 - i * 55);
  }

  painter.drawImage(34, 70, identity::ProductIconImage(96));
  QFont font("Liberation Sans");
  font.setPixelSize(22);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 180, 164, 30), Qt::AlignCenter, "Tarnwick");
  font.setPixelSize(11);
  font.setBold(false);
  painter.setFont(font);
  painter.setPen(QColor(210, 230, 250));
  painter.drawText(QRect(0, 208, 164, 20), Qt::AlignCenter, "SWF to GIF and pictures");
  return banner;
}

}  // namespace tarnwick::setup
