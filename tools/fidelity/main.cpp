// tarnwick-fidelity: renders the corpus references and compares them.
//
//   tarnwick-fidelity [--corpus DIR] [--only TEXT] [--diff DIR] [--failing] [--pixels N]
//
// --only keeps the cases whose name contains TEXT; --diff writes reference |
// ours | difference pictures of failing references; --failing lists every
// failing case with the reason; --pixels lists up to N differing pixels of
// each failing reference with both colours.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/fidelity/fidelity_run.h"

int main(int argc, char** argv) {
  using namespace tarnwick::fidelity;
  std::filesystem::path corpus = TARNWICK_CORPUS_DIR;
  std::optional<std::filesystem::path> diff_dir;
  std::string only;
  bool list_failing = false;
  int pixel_limit = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--corpus" && i + 1 < argc) {
      corpus = argv[++i];
    } else if (a == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (a == "--diff" && i + 1 < argc) {
      diff_dir = argv[++i];
    } else if (a == "--pixels" && i + 1 < argc) {
      pixel_limit = std::max(0, std::atoi(argv[++i]));
    } else if (a == "--failing") {
      list_failing = true;
    } else {
      std::cerr << "usage: tarnwick-fidelity [--corpus DIR] [--only TEXT] [--diff DIR] [--failing] [--pixels N]\n";
      return 2;
    }
  }
  try {
    const std::vector<Case> cases = loadCases(corpus);
    std::vector<CaseResult> results;
    for (const Case& c : cases) {
      if (!only.empty() && c.name.find(only) == std::string::npos) continue;
      results.push_back(runCase(c, diff_dir, pixel_limit, &std::cout));
      const CaseResult& r = results.back();
      if (list_failing && (!r.strict || !r.near)) {
        std::cout << (r.near ? "strict " : "near   ") << (c.script_free ? "script-free " : "scripted    ")
                  << c.name << ": " << r.failure << "\n";
      }
    }
    printSummary(summarize(results), std::cout);
  } catch (const std::exception& e) {
    std::cerr << "tarnwick-fidelity: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
