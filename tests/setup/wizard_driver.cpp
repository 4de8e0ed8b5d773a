/*
 * Builds a setup window whose outside effects are replaced by lambdas that read and write the
 * driver's public fields, then works its widgets by object name. A test sets administrator or
 * chosenFolder before the step that asks for them, and finds the launched programs in started
 * afterwards.
 */
#include "wizard_driver.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace tarnwick::testing {
namespace {

constexpr std::string_view kHelp = "<html><body>help</body></html>\n";
constexpr std::string_view kConverter = "#!/bin/sh\necho converter\n";
constexpr std::string_view kUninstaller = "#!/bin/sh\necho uninstaller\n";

}  // namespace

WizardDriver::WizardDriver(setup::Payload payload) {
  setup::SetupEnvironment environment;
  // The lambdas hold this and read the fields when called, so a test can change them after
  // construction, but the driver must not be moved while its window is in use.
  environment.isAdministrator = [this] { return administrator; };
  environment.startProgram = [this](const std::filesystem::path& program) {
    started.push_back(program);
    return true;
  };
  environment.chooseFolder = [this](QWidget*, const QString&) { return chosenFolder; };
  environment.filePause = std::chrono::milliseconds(0);
  window_ = std::make_unique<setup::TForm1>(std::move(payload), std::move(environment));
  window_->show();
}

setup::Payload WizardDriver::SmallPayload() {
  return {{"Tarnwick HELP.html", kHelp, false},
          {"Tarnwick", kConverter, true},
          {"unin00000", kUninstaller, true},
          {"Setup.ini", {}, false},
          setup::ProductIconItem()};
}

void WizardDriver::Click(const char* button) {
  auto* widget = window_->findChild<QAbstractButton*>(button);
  QVERIFY2(widget != nullptr, button);
  // A failed QVERIFY2 returns from Click only, so the test records the failure but its next steps
  // still run.
  QVERIFY2(widget->isVisible(), button);
  widget->click();
}

QString WizardDriver::Page() const {
  for (const char* name :
       {"Panel1", "Panel1_5", "Panel2", "Panel3", "Panel4", "Panel5", "Panel6"}) {
    // isHidden looks at the page's own flag, so the answer does not depend on the window being
    // shown; the first page in list order wins.
    if (!window_->findChild<QWidget*>(name)->isHidden()) return name;
  }
  return {};
}

QString WizardDriver::Text(const char* widget) const {
  if (auto* label = window_->findChild<QLabel*>(widget)) return label->text();
  if (auto* edit = window_->findChild<QLineEdit*>(widget)) return edit->text();
  // An unknown name gives a readable text, so a comparison fails with the name in its message.
  return "<no " + QString(widget) + ">";
}

void WizardDriver::SetText(const char* lineEdit, const QString& text) {
  window_->findChild<QLineEdit*>(lineEdit)->setText(text);
}

void WizardDriver::SetChecked(const char* checkBox, bool checked) {
  window_->findChild<QAbstractButton*>(checkBox)->setChecked(checked);
}

bool WizardDriver::IsShown(const char* widget) const {
  return window_->findChild<QWidget*>(widget)->isVisible();
}

void WizardDriver::GoToReadyPage(const QString& folder) {
  Click("Button1");
  Click("RadioButton1");
  Click("Button13");
  SetText("Edit1", folder);
  Click("Button3");
  Click("Button7");
}

}  // namespace tarnwick::testing
