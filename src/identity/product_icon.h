// The product icon: the blue play mark of the converter's skin, the one
// picture that stands for Tarnwick in its windows, its installer, its
// uninstaller and on the desktop.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace tarnwick::identity {

// The icon's SVG source, as written to disk with an installation.
const QByteArray& ProductIconSvg();

// The icon drawn at `size` x `size` pixels on transparency.
QImage ProductIconImage(int size);

// The icon at the sizes window systems ask for, 16 to 256 pixels.
QIcon ProductIcon();

}  // namespace tarnwick::identity
