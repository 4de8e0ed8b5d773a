// The wizard's banner, drawn in code.
#pragma once

#include <QPixmap>

namespace tarnwick::setup {

// 164 x 312: a deep blue gradient with the product picture and name.
QPixmap WizardBanner();

}  // namespace tarnwick::setup
