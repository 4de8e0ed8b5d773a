// The product's picture, drawn in code: a film frame turning into a picture.
#pragma once

#include <QPixmap>

namespace tarnwick::installation {

QPixmap ProductIcon(int size);

}  // namespace tarnwick::installation
