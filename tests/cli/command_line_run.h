// tarnwick-cli run in-process, with what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace tarnwick::cli {

struct Outcome {
  int code;
  std::string out, err;
};

inline Outcome Invoke(const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out, err;
  const int code = RunCommandLine(args, {in, out, err, false, false});
  return {code, out.str(), err.str()};
}

}  // namespace tarnwick::cli
