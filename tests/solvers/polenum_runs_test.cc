// Whole runs of both polynomial enumerations on two-player games pinned to
// the bit: every equilibrium in its order, its probabilities, and the
// singular supports, hashed. The hashes were taken before linear systems
// could be settled without the root finder; that shortcut must leave every
// run as it was. The games are seeded: random bimatrix games with many
// payoff values (nondegenerate) and with two or three (ties everywhere,
// continua of equilibria), games with a row of zeros for both players or a
// copied column, and small trees of perfect recall, random and with ties.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "epolenum_fixtures.h"
#include "games/efsupport.h"
#include "games/nfsupport.h"
#include "solvers/epolenum.h"
#include "solvers/polenum.h"
#include "support/bithash.h"
#include "support/random_efg.h"
#include "support/randomnfg.h"
#include "support/teststatus.h"

namespace {

using Hash = testsupport::BitHash;

enum class Kind { kRandom, kZeroRow, kCopiedColumn };

struct PinnedNfgRun {
  const char *name;
  int rows, cols, values;
  Kind kind;
  unsigned seed;
  int games;
  std::uint64_t shape;  // counts and singular supports
  std::uint64_t bits;   // every probability
};

// The game of a run: RandomNfg, then for kZeroRow the last row paying both
// players 0, for kCopiedColumn the last column a copy of the first.
std::unique_ptr<Nfg> RunGame(const PinnedNfgRun &r, std::mt19937 &rng) {
  auto game = randomnfg::RandomNfg({r.rows, r.cols}, r.values, rng);
  if (r.kind == Kind::kRandom) return game;
  for (int j = 1; j <= r.cols; j++)
    for (int i = 1; i <= r.rows; i++) {
      gArray<int> cell(2);
      cell[1] = i;
      cell[2] = j;
      NFOutcome *o = game->Outcome(cell);
      if (r.kind == Kind::kZeroRow && i == r.rows) {
        game->SetPayoff(o, 1, gNumber(0));
        game->SetPayoff(o, 2, gNumber(0));
      }
      if (r.kind == Kind::kCopiedColumn && j == r.cols) {
        cell[2] = 1;
        const NFOutcome *first = game->Outcome(cell);
        for (int pl = 1; pl <= 2; pl++) game->SetPayoff(o, pl, game->Payoff(first, pl));
      }
    }
  return game;
}

void AddSupport(Hash &h, const NFSupport &s) {
  for (int pl = 1; pl <= 2; pl++)
    for (int k = 1; k <= s.Game().NumStrats(pl); k++)
      h.Add(static_cast<std::uint64_t>(s.Contains(s.Game().Strategies(pl)[k])));
}

const PinnedNfgRun kNfgRuns[] = {
    {"Random3x3", 3, 3, 100, Kind::kRandom, 1, 20, 10399320504826546404ull, 2635197749262052996ull},
    {"Random4x4", 4, 4, 100, Kind::kRandom, 2, 10, 8710586640726787686ull, 1778341051722894842ull},
    {"Random3x5", 3, 5, 100, Kind::kRandom, 3, 10, 11706621689446739557ull, 13529489577393942497ull},
    {"Random5x5", 5, 5, 100, Kind::kRandom, 4, 8, 12415286041366018465ull, 17537164600580929376ull},
    {"Ties5x4", 5, 4, 3, Kind::kRandom, 12, 4, 11498766476678644396ull, 11270188349415268741ull},
    {"Ties3x3", 3, 3, 3, Kind::kRandom, 5, 20, 9223700043685240164ull, 17201760427128613093ull},
    {"Ties4x3", 4, 3, 2, Kind::kRandom, 6, 10, 6331200000223056515ull, 262766398652001029ull},
    {"Ties4x4", 4, 4, 3, Kind::kRandom, 7, 6, 14877334207081271527ull, 6056204801088569893ull},
    {"ZeroRow3x3", 3, 3, 10, Kind::kZeroRow, 8, 10, 17153588235813480869ull, 7453121146812774528ull},
    {"ZeroRow4x4", 4, 4, 100, Kind::kZeroRow, 9, 6, 17776457655098774375ull, 1380962267540357121ull},
    {"CopiedColumn3x3", 3, 3, 10, Kind::kCopiedColumn, 10, 10, 11596650221651726662ull, 2369859368290768637ull},
    {"CopiedColumn4x4", 4, 4, 100, Kind::kCopiedColumn, 11, 6, 15396828669084281408ull, 1992331316946474881ull},
};

class PolEnumRuns : public testing::TestWithParam<PinnedNfgRun> {};

TEST_P(PolEnumRuns, AreThoseOfTheRootFinder) {
  const PinnedNfgRun &r = GetParam();
  std::mt19937 rng(r.seed);
  Hash shape, bits;
  for (int g = 0; g < r.games; g++) {
    auto game = RunGame(r, rng);
    TestStatus status;
    PolEnumParams params(status);
    gList<MixedSolution> solutions;
    gList<const NFSupport> singular;
    int evals = 0;
    double time = 0;
    RunAllNash(NFSupport(*game), params, solutions, evals, time, singular);
    shape.Add(static_cast<std::uint64_t>(solutions.Length()));
    shape.Add(static_cast<std::uint64_t>(singular.Length()));
    for (int k = 1; k <= singular.Length(); k++) AddSupport(shape, singular[k]);
    for (int k = 1; k <= solutions.Length(); k++)
      for (int e = 1; e <= game->MixedProfileLength(); e++)
        bits.Add(solutions[k].Profile()[e].ToDouble());
  }
  EXPECT_EQ(shape.h, r.shape) << "shape " << shape.h << "ull";
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer build (-O1) may round the root finder's Newton steps
  // differently in the last bits: there only the shape is pinned.
  return;
#endif
  EXPECT_EQ(bits.h, r.bits) << "bits " << bits.h << "ull";
}

INSTANTIATE_TEST_SUITE_P(Solvers, PolEnumRuns, testing::ValuesIn(kNfgRuns),
                         [](const testing::TestParamInfo<PinnedNfgRun> &i) {
                           return std::string(i.param.name);
                         });

// Two-player trees: the shaped ones of the oracle test (a simultaneous move
// with a later move on two paths) with payoffs from -9 to 9 or, with ties,
// from 0 to 1, and random trees of perfect recall.
struct PinnedEfgRun {
  const char *name;
  int payoffRange;  // 0: the random trees
  unsigned seed;
  int trees;
  std::uint64_t shape, bits;
};

std::unique_ptr<FullEfg> RunTree(const PinnedEfgRun &r, unsigned seed) {
  if (r.payoffRange > 0) {
    std::mt19937 rng(seed);
    auto e = epolenum::ShapedTree(rng, 2);
    if (r.payoffRange < 9) {
      // Fold the payoffs onto 0 .. payoffRange for ties.
      for (int k = 1; k <= e->NumOutcomes(); k++)
        for (int pl = 1; pl <= 2; pl++) {
          EFOutcome *o = e->Outcomes()[k];
          const int v = static_cast<int>(e->Payoff(o, e->Players()[pl]).ToDouble());
          e->SetPayoff(o, pl, gNumber(((v % (r.payoffRange + 1)) + r.payoffRange + 1) %
                                      (r.payoffRange + 1)));
        }
    }
    return e;
  }
  efgtest::RandomTreeOptions opt;
  opt.players = 2;
  opt.moves = 5;
  opt.maxActions = 3;
  opt.perfectRecall = true;
  return efgtest::RandomTree(seed, opt);
}

const PinnedEfgRun kEfgRuns[] = {
    {"Shaped", 9, 100, 12, 4999121172548057252ull, 13964924231622009724ull},
    {"ShapedTies", 1, 200, 12, 10730274758926413868ull, 6080832502758946405ull},
    {"Random", 0, 300, 12, 9688611363858175556ull, 7037686996386139397ull},
};

class EfgPolEnumRuns : public testing::TestWithParam<PinnedEfgRun> {};

TEST_P(EfgPolEnumRuns, AreThoseOfTheRootFinder) {
  const PinnedEfgRun &r = GetParam();
  Hash shape, bits;
  for (int t = 0; t < r.trees; t++) {
    auto e = RunTree(r, r.seed + t);
    const EFSupport full(*e);
    TestStatus status;
    EfgPolEnumParams params(status);
    gList<BehavSolution> solutions;
    gList<const EFSupport> singular;
    int evals = 0;
    double time = 0;
    RunAllEFNash(full, params, solutions, evals, time, singular);
    shape.Add(static_cast<std::uint64_t>(solutions.Length()));
    shape.Add(static_cast<std::uint64_t>(singular.Length()));
    for (int k = 1; k <= singular.Length(); k++)
      for (int pl = 1; pl <= 2; pl++)
        for (int j = 1; j <= e->Players()[pl]->NumInfosets(); j++) {
          const Infoset *s = e->Players()[pl]->GetInfoset(j);
          for (int a = 1; a <= s->NumActions(); a++)
            shape.Add(static_cast<std::uint64_t>(singular[k].Contains(s->GetAction(a))));
        }
    for (int k = 1; k <= solutions.Length(); k++)
      for (int pl = 1; pl <= 2; pl++)
        for (int j = 1; j <= e->Players()[pl]->NumInfosets(); j++) {
          const Infoset *s = e->Players()[pl]->GetInfoset(j);
          for (int a = 1; a <= s->NumActions(); a++)
            bits.Add(solutions[k].Profile()(pl, j, a).ToDouble());
        }
  }
  EXPECT_EQ(shape.h, r.shape) << "shape " << shape.h << "ull";
#ifdef __SANITIZE_ADDRESS__
  return;  // as above
#endif
  EXPECT_EQ(bits.h, r.bits) << "bits " << bits.h << "ull";
}

INSTANTIATE_TEST_SUITE_P(Solvers, EfgPolEnumRuns, testing::ValuesIn(kEfgRuns),
                         [](const testing::TestParamInfo<PinnedEfgRun> &i) {
                           return std::string(i.param.name);
                         });

}  // namespace
