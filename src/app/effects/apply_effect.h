#pragma once
// The effect step of a conversion: the choice shown in the main window,
// applied to one picture.

#include "picture/picture.h"

namespace tarnwick::app {

class TForm1;

// Reads the choice from the caption of the main window's Label11 when called
// and applies that effect to `picture` in place; "None" and any text that
// names no effect leave it unchanged.
void ApplyEffect(const TForm1& main, Picture& picture);

}  // namespace tarnwick::app
