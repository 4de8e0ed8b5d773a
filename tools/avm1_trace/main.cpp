// tarnwick-avm1-trace CORPUS_DIR [NAME...]: plays the trace corpus cases
// that need no input and lists those whose trace differs from Flash
// Player's, then the share that matches.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "avm1_trace/trace_cases.h"

int main(int argc, char** argv) {
  using namespace tarnwick::avm1_trace;
  if (argc < 2) {
    std::cerr << "usage: tarnwick-avm1-trace CORPUS_DIR [NAME...]\n";
    return 2;
  }
  const std::vector<std::string> only(argv + 2, argv + argc);
  int passed = 0, run = 0, skipped = 0;
  for (const TraceCase& c : listCases(argv[1])) {
    if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end()) continue;
    const auto expected = expectedOutput(c);
    if (c.needs_input || !expected) {
      ++skipped;
      continue;
    }
    ++run;
    if (sameOutput(runCase(c), *expected, c.approximations)) {
      ++passed;
    } else {
      std::cout << "FAIL " << c.name << "\n";
    }
  }
  std::cout << passed << " of " << run << " cases match (" << (run ? 100.0 * passed / run : 0.0) << " %), "
            << skipped << " skipped (input needed or no output)\n";
  return 0;
}
