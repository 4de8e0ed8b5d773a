/*
 * Builds the converter's windows, connects them and drives the session from splash to exit. The
 * constructor hands the main window and the shared state to the windows that need them. run() then
 * blocks in the splash, shows the main window and stays in the event loop until that window
 * reports that it closed.
 */
#include "app/shell/program.h"

#include <QApplication>
#include <QTimer>

#include "app/capture/frame_capture.h"
#include "app/conversion/main_choices.h"
#include "app/conversion/run_button.h"
#include "app/shell/kel_button.h"
#include "app/shell/window_geometry.h"

namespace tarnwick::app {

// Members initialise in declaration order, so form1_ exists before the windows that take it as
// parent and is destroyed after them.
Program::Program()
    : form1_(state_),
      about_form_(&form1_),
      logo_flash_(std::make_unique<Tlogo_flash>()),
      sure_form_(state_, form1_.main_button3, &form1_),
      run_form_(state_, sure_form_, &form1_),
      capture_(new FrameCapture(form1_, sure_form_, run_form_.saveParams())),
      form3_(form1_),
      movie_(form1_, state_, sure_form_) {
  form1_.setAboutForm(&about_form_);
  run_form_.setMainChoices([this] { return MainWindowChoices(form1_); });
  run_form_.setGrabPlayer(form1_.GrabControl);
  QObject::connect(form1_.RUN_BUTTON, &TKelButton::clicked, &form1_, [this] { RUN_BUTTONClick(form1_, run_form_); });
  QObject::connect(form1_.CAP_BUTTON, &TKelButton::clicked, capture_, &FrameCapture::CAP_BUTTONClick);
}

int Program::run() {
  // The splash is up before the event loop runs; closing it must not end the
  // program, closing the main window does.
  QApplication::setQuitOnLastWindowClosed(false);
  // Queued, so quit() runs from the event loop after the code that emitted closed has returned.
  QObject::connect(&form1_, &TForm1::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);

  CenterWindowOnScreen(*logo_flash_);
  logo_flash_->exec();
  logo_flash_.reset();

  form1_.show();
  if (!startup_movie_.isEmpty()) {
    QTimer::singleShot(0, &form1_, [this] { movie_.OpenFile(startup_movie_); });
  }
  return QApplication::exec();
}

}  // namespace tarnwick::app
