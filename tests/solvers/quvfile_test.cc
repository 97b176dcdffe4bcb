// The plotter data-file writers against golden files, and the refusal of
// games with non-finite payoffs.

#include "solvers/quvfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "solver_fixtures.h"
#include "solvers/finitegame.h"

namespace {

using fixtures::Bimatrix;
using fixtures::ExpectGolden;

// Vectors here count from 1, so the first list entry goes to x[1]; the length is fixed at
// construction, before the entries are copied.
gVector<double> Vec(std::initializer_list<double> v) {
  gVector<double> x(static_cast<int>(v.size()));
  int i = 1;
  for (double e : v) x[i++] = e;
  return x;
}

TEST(QuvFile, NormalFormQreHeaderAndLines) {
  auto game = Bimatrix({{3, 0}, {5, 1}}, {{3, 5}, {0, 1}});
  game->SetTitle("Prisoners");
  // Checked first, since the later EXPECT_FALSE would prove nothing about the header writer if the
  // game started out clean.
  ASSERT_TRUE(game->IsDirty());
  gStringOutput out;
  WriteNFQreHeader(out, *game, 0.01, 30.0, 0.01, 1);
  EXPECT_FALSE(game->IsDirty());  // the embedded .nfg text marks it saved
  // The last two entries differ from 1/2 and 0 only in the seventh decimal, so the golden text
  // pins how such digits are written.
  WriteQreDataLine(out, 0.01, 1.5e-12, Vec({0.5, 0.5, 0.4999999, 0.0000004}));
  WriteQreDataLine(out, 0.0201, 0.0, Vec({0.25, 0.75, 1.0, 0.0}));
  ExpectGolden(std::string(out.Text()), "quv_nfqre_2x2.golden");
}

TEST(QuvFile, GridHeaders) {
  struct Case {
    const char *golden;
    std::unique_ptr<Nfg> game;
  };
  // 2x2: a Game: section; a fractional and a double payoff written as
  // decimals. 2x3: no Game: section.
  auto square = Bimatrix({{1, 0}, {0, 2}}, {{2, 0}, {0, 1}});
  // Both payoffs must be set before the move into cases, which leaves square null.
  square->SetPayoff(square->Outcomes()[1], 1, gNumber(gRational(1, 3)));
  square->SetPayoff(square->Outcomes()[4], 2, gNumber(0.25));
  Case cases[] = {
      {"quv_grid_2x2.golden", std::move(square)},
      {"quv_grid_2x3.golden", Bimatrix({{1, 2, 3}, {4, 5, 6}}, {{6, 5, 4}, {3, 2, 1}})},
  };
  // By reference, because the unique_ptr member makes a Case uncopyable.
  for (Case &c : cases) {
    SCOPED_TRACE(c.golden);
    gStringOutput out;
    WriteGridHeader(out, *c.game, 0.0, 3.0, 0.1, 0, 0.01, 0.05);
    // The line writer is given no game, so the same four entries serve under both headers.
    WriteGridLine(out, 0.1, 0.002, Vec({0.5, 0.5, 0.3, 0.7}));
    ExpectGolden(std::string(out.Text()), c.golden);
  }
}

TEST(QuvFile, GridTrailerAndStreamFormat) {
  gWatch watch(false);
  gStringOutput out;
  WriteGridTrailer(out, watch);
  EXPECT_EQ(std::string(out.Text()), "Simulation took 00:00:00.000\n");

  // The line takes the stream's own real format.
  gStringOutput e;
  e.SetExponentMode();
  e.SetPrecision(2);
  WriteQreDataLine(e, 0.5, 0.0, Vec({1.0}));
  // A line opens with its newline and puts a blank after every number, the last included.
  EXPECT_EQ(std::string(e.Text()), "\n5.00e-01 0.00e+00 1.00e+00 ");
}

TEST(FiniteGame, RefusesInfiniteAndUndefinedPayoffs) {
  const double values[] = {std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double v : values) {
    // A fresh game on each pass keeps one bad value from hiding the next; the check before
    // SetPayoff ties the refusal to that payoff alone.
    auto game = Bimatrix({{1, 2}, {3, 4}}, {{1, 2}, {3, 4}});
    EXPECT_NO_THROW(RequireFinitePayoffs(*game));
    game->SetPayoff(game->Outcomes()[3], 2, gNumber(v));
    try {
      RequireFinitePayoffs(*game);
      ADD_FAILURE() << "accepted " << v;
    } catch (const NonFinitePayoff &e) {
      EXPECT_EQ(std::string(e.Message()),
                "Game has a payoff that is not a finite number (outcome 3, player 2); no "
                "equilibrium can be computed");
    }
  }
}

}  // namespace
