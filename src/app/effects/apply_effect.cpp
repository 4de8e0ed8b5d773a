/*
 * Passes the effect caption as UTF-8 text to the imaging code, which edits the picture.
 */
#include "app/effects/apply_effect.h"

#include <QLabel>

#include "app/shell/main_form.h"
#include "imaging/effects.h"

namespace tarnwick::app {

void ApplyEffect(const TForm1& main, Picture& picture) {
  imaging::ApplyEffect(picture, main.Label11->text().toStdString());
}

}  // namespace tarnwick::app
