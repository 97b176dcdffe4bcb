// Observations, their likelihood along a data file and the likelihood file.

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "plot_test_util.h"
#include "plotter/expdata.h"

namespace {

using plottest::Fixture;
using plottest::ReadFile;
using plottest::ScratchDir;
using plottest::WriteFile;

struct LikeRun {
  std::unique_ptr<ExpData> exp;
  std::string error;
};

LikeRun Likelihood(const std::string &data, const std::string &obs, const std::string &like = "") {
  PlotFileInput d(data.c_str()), o(obs.c_str());
  std::unique_ptr<PlotFileOutput> out(like.empty() ? nullptr : new PlotFileOutput(like.c_str()));
  ExpDataParams params;
  params.data = &d;
  params.obs = &o;
  params.like = out.get();
  LikeRun r;
  r.exp.reset(ExpData::Make(params, &r.error));
  return r;
}

TEST(Likelihood, GoldenFileAndBestLambdas) {
  ScratchDir dir;
  // Two branches at 0.1 give one line of minima; a zero probability counts
  // as 1e-7; the all-zero set scores 0; the last in-range lambda (0.3) gets
  // its line and nothing follows it for the point out of range.
  LikeRun r = Likelihood(Fixture("like_data.out"), Fixture("like_obs.exp"), dir / "like.out");
  ASSERT_NE(r.exp, nullptr) << r.error;
  EXPECT_EQ(ReadFile(dir / "like.out"), ReadFile(Fixture("like_golden.out")));
  ASSERT_EQ(r.exp->num_points, 3);
  EXPECT_EQ(r.exp->best[1].best_lambda, 0.1);
  EXPECT_NEAR(r.exp->best[1].best_value, -3 * std::log(0.9) - std::log(0.1), 1e-12);
  EXPECT_EQ(r.exp->best[2].best_lambda, 0.1);  // the first point of an all-zero set
  EXPECT_EQ(r.exp->best[2].best_value, 0);
  EXPECT_EQ(r.exp->best[3].best_lambda, 0.2);
  // Counts became frequencies; the all-zero player's are 0.
  EXPECT_EQ(r.exp->obs[1][1][1], 0.75);
  EXPECT_EQ(r.exp->obs[2][1][2], 0);
  EXPECT_EQ(r.exp->ObservationsAt(0.1), (std::vector<int>{1, 2}));
  EXPECT_EQ(r.exp->ObservationsAt(0.10009), (std::vector<int>{1, 2}));
  EXPECT_EQ(r.exp->ObservationsAt(0.10011), std::vector<int>{});
  EXPECT_EQ(r.exp->ObservationsAt(0.2), (std::vector<int>{3}));
  // Without a likelihood file the best lambdas are the same.
  LikeRun quiet = Likelihood(Fixture("like_data.out"), Fixture("like_obs.exp"));
  ASSERT_NE(quiet.exp, nullptr);
  EXPECT_EQ(quiet.exp->best[3].best_lambda, 0.2);
}

TEST(Likelihood, NoCapHidesLargeValues) {
  ScratchDir dir;
  // 500000 observations of strategy 2: every point scores above 100000,
  // the best 111572 at lambda 0.3 (probability 0.8).
  WriteFile(dir / "big.exp", "1 2 1 0 500000\n");
  LikeRun r = Likelihood(Fixture("like_data.out"), dir / "big.exp", dir / "like.out");
  ASSERT_NE(r.exp, nullptr) << r.error;
  EXPECT_EQ(r.exp->best[1].best_lambda, 0.3);
  EXPECT_EQ(ReadFile(dir / "like.out").find("100000"), std::string::npos);
}

TEST(Likelihood, RefusedObservationFiles) {
  ScratchDir dir;
  const struct {
    const char *text;
    const char *error;
  } cases[] = {
      {"1 3 1 1 1 1\n", "structure of the data file"},
      {"2 2 2 1 1 1 1 1\n", "structure of the data file"},
      {"0 1 1\n", "positive number of players"},
      {"1 -2 1\n", "strategy count of player 1 is not positive"},
      {"1 2 0\n", "number of observation sets"},
      {"1 2 2000000000\n", "number of observation sets"},
      {"1 2 2 1 1 1\n", "ends before all its counts"},
      {"junk", "positive number of players"},
  };
  for (const auto &c : cases) {
    WriteFile(dir / "o.exp", c.text);
    LikeRun r = Likelihood(Fixture("like_data.out"), dir / "o.exp", dir / "like.out");
    EXPECT_EQ(r.exp, nullptr) << c.text;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.text << " -> " << r.error;
  }
  LikeRun missing = Likelihood(Fixture("like_data.out"), dir / "none.exp");
  EXPECT_EQ(missing.exp, nullptr);
  EXPECT_EQ(missing.error, "The observation file could not be opened");
  LikeRun no_data = Likelihood(dir / "none.out", Fixture("like_obs.exp"));
  EXPECT_EQ(no_data.error, "The data file could not be opened");
  LikeRun bad_like = Likelihood(Fixture("like_data.out"), Fixture("like_obs.exp"), dir / "x/y.out");
  EXPECT_EQ(bad_like.error, "The likelihood file could not be created");
}

}  // namespace
