// Renders every reference of the corpus cases and compares it, case by case.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/fidelity/compare.h"
#include "tools/fidelity/corpus_cases.h"

namespace tarnwick::fidelity {

struct CaseResult {
  const Case* c = nullptr;
  bool strict = false;  // every reference passes
  bool near = false;
  std::string failure;  // the first reference that failed, and how
};

struct Rates {
  int cases = 0;
  int strict = 0;
  int near = 0;

  double strictRate() const { return cases ? 100.0 * strict / cases : 0.0; }
  double nearRate() const { return cases ? 100.0 * near / cases : 0.0; }
};

struct Summary {
  Rates all;
  Rates script_free;
};

// With `diff_dir`, writes `<case>.<n>.png` (reference | ours | difference)
// for every reference that fails either comparison. With `pixel_limit` > 0,
// lists that many of the pixels beyond the strictest tolerance of each
// failing reference on `pixel_log`.
CaseResult runCase(const Case& c, const std::optional<std::filesystem::path>& diff_dir, int pixel_limit = 0,
                   std::ostream* pixel_log = nullptr);

Summary summarize(const std::vector<CaseResult>& results);

void printSummary(const Summary& summary, std::ostream& out);

}  // namespace tarnwick::fidelity
