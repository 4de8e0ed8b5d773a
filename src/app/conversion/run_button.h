#pragma once
// The main window's run button: prepares the unseen player at the output
// size and the start frame, then opens the conversion dialog.

namespace tarnwick::app {

class TForm1;
class TRUN_FORM;

void RUN_BUTTONClick(TForm1& form, TRUN_FORM& dialog);

}  // namespace tarnwick::app
