// Whole runs of the constant-sum sequence-form solver in double pinned to
// the bit, on the trees of its benchmark (random zero-sum trees of perfect
// recall with about 100 to 2000 sequences for the larger player): the pivot
// count and every probability of the solution, hashed, and apart from them
// the sequence of bases the linear program goes through. The hashes were
// taken before the sparse pricing and the sparse factorisation came in,
// which kept every bit. (The hashes of the larger trees were retaken when
// sets behind a parent sequence of round-off value came to be read as
// unreached, that of the 500-sequence tree when the factors' growth rule
// came in, which moved its probabilities by at most 2e-15, and those of the
// four smaller trees when player 1's plan came to be completed at sets
// whose actions carry less than the parent's weight; their pivot counts
// and bases stayed. All were retaken when the factors came to be
// eliminated in a fill-reducing order, which moved the probabilities by at
// most 3e-15 and kept the pivot counts and bases. The four smaller ones
// were retaken when the duals came to be updated at each pivot from a row
// of the basis inverse, which moved the probabilities by at most 6e-15 and
// kept the pivot counts and bases.)

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "games/efsupport.h"
#include "solvers/csseqform.h"
#include "support/random_efg.h"
#include "support/bithash.h"
#include "support/pivotsequence.h"
#include "support/teststatus.h"

namespace {

using Hash = testsupport::BitHash;

struct PinnedRun {
  int sequences;
  int pivots;
  std::uint64_t hash;
  std::uint64_t bases;  // the sequence of bases (support/pivotsequence.h)
};

const PinnedRun kRuns[] = {
    {100, 96, 14057051864313342073ull, 13647532778472712992ull},
    {200, 161, 5807707814636291906ull, 4070421211531867063ull},
    {500, 569, 16718918733113870307ull, 4479791847560886423ull},
    {1000, 694, 10110307926348933822ull, 1750257447713424679ull},
    {2000, 3092, 11888598710293526320ull, 17401549470409760933ull},
};

class CSSeqFormRuns : public testing::TestWithParam<PinnedRun> {};

}  // namespace

TEST_P(CSSeqFormRuns, AreThoseOfTheDenseCode) {
  const PinnedRun &r = GetParam();
  std::unique_ptr<FullEfg> tree = efgtest::ZeroSumTreeWithSequences(r.sequences);
  TestStatus status;
  CSSeqFormParams params(status);
  params.precision = 0;
  params.stopAfter = 1;
  EFSupport support(*tree);
  gList<BehavSolution> solutions;
  int pivots = 0;
  double time = 0;
  testsupport::PivotSequence sequence;
  RunCSSeqForm(support, params, solutions, pivots, time);
  EXPECT_EQ(testsupport::PivotSequence::Pivots(), pivots);
  EXPECT_EQ(testsupport::PivotSequence::Hash(), r.bases)
      << "bases of {" << r.sequences << ", ...}";
  ASSERT_EQ(solutions.Length(), 1);
  Hash h;
  h.Add(static_cast<std::uint64_t>(pivots));
  for (int pl = 1; pl <= tree->NumPlayers(); pl++) {
    const EFPlayer *player = tree->Players()[pl];
    for (int k = 1; k <= player->NumInfosets(); k++) {
      const Infoset *s = player->GetInfoset(k);
      // Whatever the last bits, a probability stays one: a parent value at
      // round-off level must not be divided by.
      for (int a = 1; a <= s->NumActions(); a++) {
        const double p = solutions[1][s->GetAction(a)].ToDouble();
        h.Add(p);
        EXPECT_TRUE(p >= 0 && p <= 1 + 1e-9) << "player " << pl << ", set " << k << ": " << p;
      }
    }
  }
  EXPECT_EQ(pivots, r.pivots);
  EXPECT_EQ(h.h, r.hash) << "{" << r.sequences << ", " << pivots << ", " << h.h << "ull, "
                       << testsupport::PivotSequence::Hash() << "ull},";
}

INSTANTIATE_TEST_SUITE_P(Solvers, CSSeqFormRuns, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<PinnedRun> &i) {
                           return "Sequences" + std::to_string(i.param.sequences);
                         });
