#pragma once
// The converter's start: creates every window once, in order, shows the
// splash, then the main window, and runs until the main window closes.

#include <QString>

#include <memory>

#include "app/conversion/run_form.h"
#include "app/effects/effects_form.h"
#include "app/movie/movie_controls.h"
#include "app/shell/about_form.h"
#include "app/shell/app_state.h"
#include "app/shell/logo_flash.h"
#include "app/shell/main_form.h"
#include "app/shell/sure_form.h"

namespace tarnwick::app {

class FrameCapture;

class Program {
 public:
  Program();

  // Shows the splash modally, then the main window; returns the exit code of
  // the event loop.
  int run();
  // A movie to open once the main window is up.
  void setStartupMovie(const QString& fileName) { startup_movie_ = fileName; }

  AppState& state() { return state_; }
  TForm1& form1() { return form1_; }
  Tabout_form& about_form() { return about_form_; }
  Tsure_Form& sure_form() { return sure_form_; }
  TForm3& form3() { return form3_; }
  Tlogo_flash* logo_flash() { return logo_flash_.get(); }  // null once closed
  TRUN_FORM& run_form() { return run_form_; }
  FrameCapture& capture() { return *capture_; }
  MovieControls& movie() { return movie_; }

 private:
  AppState state_;
  TForm1 form1_;
  Tabout_form about_form_;
  std::unique_ptr<Tlogo_flash> logo_flash_;
  Tsure_Form sure_form_;
  TRUN_FORM run_form_;
  FrameCapture* capture_;  // owned by the main window
  TForm3 form3_;
  MovieControls movie_;
  QString startup_movie_;
};

}  // namespace tarnwick::app
