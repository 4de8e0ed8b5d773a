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
constexpr int kMinimumPassing = 360;

TEST(Avm1TraceCorpus, KeepsItsFloorOfMatchingCases) {
  const auto cases = listCases(kCorpus);
  if (cases.empty()) GTEST_SKIP() << "no trace corpus at " << kCorpus;
  int passed = 0;
  for (const TraceCase& c : cases) {
    const auto expected = expectedOutput(c);
    if (c.needs_input || !expected) continue;
    if (sameOutput(runCase(c), *expected, c.approximations)) ++passed;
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

TEST(Avm1TraceCorpus, LetNumbersDifferAsFarAsTheCaseAllows) {
  const Approximations bare{3.0, true, {}};
  const Approximations patterned{0.01, false, {"(\\d+\\.\\d+)"}};
  const struct {
    const char* actual;
    const char* expected;
    const Approximations& approximations;
    bool same;
  } cases[] = {
      {"x\n12\n", "x\n10\n", bare, true},           {"x\n14\n", "x\n10\n", bare, false},
      {"w 12\n", "w 10\n", bare, false},             {"NaN\n", "NaN\n", bare, true},
      {"1.005 and 2\n", "1.0 and 2\n", patterned, true}, {"1.005 and 3\n", "1.0 and 2\n", patterned, false},
      {"0.5\n", "0.7\n", patterned, false},           {"12\n", "10\n", Approximations{}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(sameOutput(c.actual, c.expected, c.approximations), c.same) << c.actual;
}

}  // namespace
}  // namespace tarnwick::avm1_trace
