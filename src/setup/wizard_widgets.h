// Building blocks of the wizard's pages, placed at fixed positions.
#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace tarnwick::setup {

// A hidden white page of 496 x 360 pixels.
QWidget* MakePage(QWidget* window, const char* name);
QLabel* AddLabel(QWidget* page, const QString& text, int x, int y, int pixelSize = 12,
                 bool bold = false);
// A 75 x 21 push button, by default in the bottom row.
QPushButton* AddButton(QWidget* page, const char* name, const QString& text, int x, int y = 328);
// The top of an inner page: bold heading, subtitle at (43, 32), the product
// picture at the top right, the grey band from `bandTop` and the bevel above
// the buttons.
void AddInnerHeader(QWidget* page, const QString& heading, const QString& subtitle, int headingX,
                    int headingY, int bandTop);
// The welcome and finish pages: banner at the left, grey band at the bottom.
void AddBannerFrame(QWidget* page);

}  // namespace tarnwick::setup
