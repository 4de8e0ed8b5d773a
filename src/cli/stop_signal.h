// Ctrl-C (SIGINT) and SIGTERM during a conversion: the first one asks the runs
// to stop after the pictures they are writing; a second one ends the program
// at once, as the signal would have without us.
#pragma once

#include <csignal>

namespace tarnwick::cli {

class StopSignal {
 public:
  // Clears the request and catches the signals until destroyed.
  StopSignal();
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

 private:
  struct sigaction previous_int_ {};
  struct sigaction previous_term_ {};
};

// Whether a caught signal asked to stop.
bool StopSignalled();

}  // namespace tarnwick::cli
