/*
 * Creates the wizard's pages and their widgets at fixed pixel positions. Widgets are children of
 * the page they stand on, so Qt shows, hides and deletes them with it. Later children lie over
 * earlier ones, hence the bands are added before labels and pictures.
 */
#include "setup/wizard_widgets.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "identity/product_icon.h"
#include "setup/wizard_artwork.h"

namespace tarnwick::setup {
namespace {

constexpr int kPageWidth = 496;
constexpr int kPageHeight = 360;
// Where the button row begins; the banner ends at the same height.
constexpr int kBevelY = 312;

void AddBand(QWidget* page, int top) {
  auto* band = new QFrame(page);
  // Reaches past the left, right and lower edges, so that only the top line of the border is
  // visible.
  band->setGeometry(-1, top, kPageWidth + 2, kPageHeight - top + 1);
  band->setStyleSheet("QFrame { background: palette(button); border: 1px solid silver; }");
}

void AddBevel(QWidget* page) {
  auto* bevel = new QFrame(page);
  bevel->setFrameStyle(QFrame::HLine | QFrame::Raised);
  // Two pixels high, from 311 to 313, so it straddles the start of the button row.
  bevel->setGeometry(0, kBevelY - 1, kPageWidth, 2);
}

}  // namespace

QWidget* MakePage(QWidget* window, const char* name) {
  auto* page = new QWidget(window);
  page->setObjectName(name);
  page->setGeometry(0, 0, kPageWidth, kPageHeight);
  page->setAutoFillBackground(true);
  QPalette white = page->palette();
  white.setColor(QPalette::Window, Qt::white);
  page->setPalette(white);
  page->hide();
  return page;
}

QLabel* AddLabel(QWidget* page, const QString& text, int x, int y, int pixelSize, bool bold) {
  auto* label = new QLabel(text, page);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  label->setFont(font);
  label->move(x, y);
  // Measured last, with the final font. A label created empty needs its width set by the caller.
  label->adjustSize();
  return label;
}

QPushButton* AddButton(QWidget* page, const char* name, const QString& text, int x, int y) {
  auto* button = new QPushButton(text, page);
  button->setObjectName(name);
  button->setGeometry(x, y, 75, 21);
  button->setAutoDefault(false);
  return button;
}

void AddInnerHeader(QWidget* page, const QString& heading, const QString& subtitle, int headingX,
                    int headingY, int bandTop) {
  AddBand(page, bandTop);
  AddBevel(page);
  AddLabel(page, heading, headingX, headingY, 12, true);
  AddLabel(page, subtitle, 43, 32);
  auto* picture = new QLabel(page);
  picture->setObjectName("ProductIcon");
  picture->setGeometry(436, 4, 48, 48);
  picture->setPixmap(QPixmap::fromImage(identity::ProductIconImage(48)));
}

void AddBannerFrame(QWidget* page) {
  AddBand(page, kBevelY);
  auto* banner = new QLabel(page);
  banner->setGeometry(0, 0, 164, kBevelY);
  banner->setPixmap(WizardBanner());
}

}  // namespace tarnwick::setup
