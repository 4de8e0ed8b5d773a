// The ActionScript trace corpus (TARNWICK_CORPUS_DIR/avm1-trace): a floor
// on the cases whose trace equals Flash Player's, so that a change to the
// interpreter cannot lose conformance unnoticed. tarnwick-avm1-trace lists
// the failing cases.
#include <gtest/gtest.h>

#include <filesystem>

#include "avm1_trace/trace_cases.h"

namespace tarnwick::avm1_trace {
namespace {

const std::filesystem::path kCorpus = std::filesystem::path(TARNWICK_CORPUS_DIR) / "avm1-trace";

// Raise it as the interpreter learns more.
constexpr int kMinimumPassing = 238;

TEST(Avm1TraceCorpus, KeepsItsFloorOfMatchingCases) {
  const auto cases = listCases(kCorpus);
  if (cases.empty()) GTEST_SKIP() << "no trace corpus at " << kCorpus;
  int passed = 0;
  for (const TraceCase& c : cases) {
    const auto expected = expectedOutput(c);
    if (c.needs_input || !expected) continue;
    if (sameOutput(runCase(c), *expected)) ++passed;
  }
  EXPECT_GE(passed, kMinimumPassing);
}

TEST(Avm1TraceCorpus, ComparesWholeOutputs) {
  const struct {
    const char* actual;
    const char* expected;
    bool same;
  } cases[] = {
      {"a\nb\n", "a\nb", true},     {"a\r\nb\n", "a\nb\n", true}, {"a\n", "a\nb\n", false},
      {"", "", true},               {"a\n\n", "a\n", true},       {"b\na\n", "a\nb\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(sameOutput(c.actual, c.expected), c.same) << c.actual;
}

}  // namespace
}  // namespace tarnwick::avm1_trace
