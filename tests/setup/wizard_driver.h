// Drives the Setup wizard from a test as a user would, through its buttons,
// with the administrator test, the program start and the folder browser
// replaced and no pause between payload files.
#pragma once

#include <QString>
#include <filesystem>
#include <memory>
#include <vector>

#include "setup/payload.h"
#include "setup/setup_window.h"

namespace tarnwick::testing {

class WizardDriver {
 public:
  explicit WizardDriver(setup::Payload payload = SmallPayload());

  // Small items with the real names: two programs, the help page, the empty
  // settings file, and the real product icon.
  static setup::Payload SmallPayload();

  setup::TForm1& window() { return *window_; }
  bool administrator = false;
  std::vector<std::filesystem::path> started;
  QString chosenFolder;

  // Clicks the button (does nothing when it is disabled, as for a user).
  void Click(const char* button);
  // The object name of the page that is showing.
  QString Page() const;
  QString Text(const char* widget) const;
  void SetText(const char* lineEdit, const QString& text);
  void SetChecked(const char* checkBox, bool checked);
  bool IsShown(const char* widget) const;
  // From the welcome page to the ready page, installing into `folder`.
  void GoToReadyPage(const QString& folder);

 private:
  std::unique_ptr<setup::TForm1> window_;
};

}  // namespace tarnwick::testing
