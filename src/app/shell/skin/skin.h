#pragma once
// The converter's artwork, drawn at the exact sizes the windows use. The
// sources are the SVG files of the skin resources plus the drawing code of
// this folder; every picture is drawn once and then cached.

#include <QIcon>
#include <QImage>

namespace tarnwick::app::skin {

// Picture strips of four states side by side: normal, hover, pressed, disabled.
enum class Button {
  Minimize,  // 108 x 21
  Exit,      // 180 x 21
  Open,      // 268 x 31
  Play,      // 136 x 31 (all transport buttons)
  Pause,
  Stop,
  Previous,
  Next,
  Capture,
  Run,      // 372 x 44
  Help,     // 268 x 21 (all footer buttons)
  About,
  Home,
  Email,
  Effects,  // 264 x 25
  Close,    // 180 x 19, the dialogs' close button
  Start,     // 336 x 84, the conversion dialog's start button
  RunClose,  // 180 x 19, the conversion dialog's close and stop button
  Folder,    // 80 x 20, the folder-browser button
};
inline constexpr int kButtonCount = static_cast<int>(Button::Folder) + 1;
QImage ButtonStrip(Button button);

// The dialog buttons' faces, 300 x 261: rows of 29 pixels, columns of 75 for
// normal, hover, pressed and disabled.
QImage DialogButtons();

// Window backgrounds.
QImage MainWindow();     // 790 x 530
QImage MessageDialog();  // 363 x 197
QImage AboutBox();       // 400 x 234
QImage Splash();         // 430 x 239
QImage RunDialog();      // 459 x 326, the conversion dialog
QIcon AppIcon();  // the product icon, shared with the installer

// The position bar and the work-area markers.
QImage BarGroove();   // 219 x 15, the empty bar
QImage BarFill();     // 1 x 15, one column of the filled part
QImage StartMarker(); // 11 x 18
QImage EndMarker();   // 11 x 18
QImage WorkBar();     // 195 x 4, the stretch between the markers

// The conversion dialog's progress gauge, empty and full, 321 x 15.
QImage GaugeGroove();
QImage GaugeFill();

// Effect icons, 32 x 32, in the order of the effects panel; and the 20 x 20
// picture shown before the first choice.
inline constexpr int kEffectCount = 12;
QImage EffectIcon(int index);
QImage EffectPlaceholder();

// The effects panel's background, 202 x 529, the strip of the effect button
// of each tag, 768 x 40, and of its close button, 180 x 19.
QImage EffectsPanel();
QImage EffectButtonStrip(int tag);
QImage PanelCloseStrip();

}  // namespace tarnwick::app::skin
