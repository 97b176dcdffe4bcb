// The random starts of the Liapunov search come from the foundation's
// unseeded 15-bit generator, so they are the same in every run. This file
// holds the one test that reads the generator from its first draw: it runs
// in a process of its own, before anything else has drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "foundation/gstream.h"
#include "solver_fixtures.h"
#include "solvers/nfliap.h"
#include "support/teststatus.h"

namespace {

// The numbers after " p = " on every "DFP start:" line of the trace.
std::vector<std::vector<double>> Starts(const std::string &trace) {
  std::vector<std::vector<double>> starts;
  const std::regex line("DFP start:[^\n]* p = ([^\n]*)");
  const std::regex number("-?[0-9]+\\.[0-9]+");
  for (std::sregex_iterator it(trace.begin(), trace.end(), line), end; it != end; ++it) {
    const std::string values = (*it)[1];
    std::vector<double> v;
    for (std::sregex_iterator n(values.begin(), values.end(), number), e; n != e; ++n)
      v.push_back(std::stod(n->str()));
    starts.push_back(v);
  }
  return starts;
}

TEST(NFLiapStarts, FirstTryFromTheStartThenTheGeneratorsDraws) {
  auto game = fixtures::Bimatrix({{3, 0, 1}, {0, 2, 1}}, {{1, 0, 2}, {0, 3, 1}});
  TestStatus status;
  gStringOutput trace;
  trace.SetPrecision(6);
  NFLiapParams params(status);
  params.nTries = 3;
  params.traceLevel = 2;
  params.traceFile = &trace;
  NFSupport support(*game);
  MixedProfile<gNumber> start(support);
  gList<MixedSolution> solutions;
  int evals, iters;
  RunNFLiap(*game, params, start, solutions, evals, iters);

  // Draws 41, 18467, 6334, 26500, 19169, 15724 (redrawn: the sum would
  // pass 1), 11478 of the generator, over 32767; the last entry of each
  // player is 1 minus the others.
  const std::vector<std::vector<double>> golden = {
      {0.5, 0.5, 1.0 / 3, 1.0 / 3, 1.0 / 3},
      {0.001251, 0.998749, 0.563585, 0.193304, 0.243111},
      {0.808741, 0.191259, 0.585010, 0.350292, 0.064699},
  };
  const std::string text(static_cast<const char *>(trace.Text()));
  const auto starts = Starts(text);
  ASSERT_EQ(starts.size(), golden.size()) << text;
  for (size_t t = 0; t < golden.size(); t++) {
    ASSERT_EQ(starts[t].size(), golden[t].size());
    for (size_t k = 0; k < golden[t].size(); k++)
      EXPECT_NEAR(starts[t][k], golden[t][k], 2e-6) << "try " << t + 1 << " entry " << k;
  }
}

}  // namespace
