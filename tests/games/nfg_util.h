// Helpers of the normal-form tests: reading fixtures and texts, writing a
// game to a text, building small games from payoff lists, and comparing two
// games field by field.

#ifndef TESTS_GAMES_NFG_UTIL_H
#define TESTS_GAMES_NFG_UTIL_H

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/gstream.h"
#include "games/nfg.h"

namespace nfgtest {

inline std::string FixturePath(const std::string &name) {
  return std::string(ZEM_TEST_DATA) + "/" + name;
}

inline std::string FileText(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The game read from text, or null with reason set.
inline std::unique_ptr<Nfg> ReadText(const std::string &text, gText *reason = nullptr) {
  gStringInput in(text.c_str());
  Nfg *nfg = nullptr;
  gText why;
  if (!ReadNfgFile(in, nfg, &why)) {
    if (reason) *reason = why;
    EXPECT_EQ(nfg, nullptr);
    return nullptr;
  }
  return std::unique_ptr<Nfg>(nfg);
}

inline std::unique_ptr<Nfg> ReadFixture(const std::string &name) {
  gText reason;
  std::unique_ptr<Nfg> nfg = ReadText(FileText(FixturePath(name)), &reason);
  EXPECT_TRUE(nfg) << name << ": " << static_cast<const char *>(reason);
  return nfg;
}

inline std::string WriteText(const Nfg &nfg, int decimals = 6) {
  gStringOutput out;
  nfg.WriteNfgFile(out, decimals);
  return std::string(static_cast<const char *>(out.Text()));
}

// A game of the given dimensions where every cell gets its own outcome with
// the payoffs of players 1..n in turn, cells in table order (the payoff
// form of the file format). Fewer payoffs leave the remaining cells empty.
inline std::unique_ptr<Nfg> MakeGame(const std::vector<int> &dims,
                                     const std::vector<gNumber> &payoffs) {
  gArray<int> dim(static_cast<int>(dims.size()));
  for (int i = 1; i <= dim.Length(); ++i) dim[i] = dims[i - 1];
  auto nfg = std::make_unique<Nfg>(dim);
  const int n = nfg->NumPlayers();
  StrategyProfile p(*nfg);
  size_t k = 0;
  for (int cell = 1; cell <= nfg->NumCells() && k < payoffs.size(); ++cell) {
    NFOutcome *o = nfg->NewOutcome();
    for (int pl = 1; pl <= n && k < payoffs.size(); ++pl) nfg->SetPayoff(o, pl, payoffs[k++]);
    // Cell c's strategies: the digits of c - 1 in the mixed radix of the
    // dimensions, first player lowest.
    int rest = cell - 1;
    for (int pl = 1; pl <= n; ++pl) {
      p.Set(pl, nfg->Strategies(pl)[rest % dim[pl] + 1]);
      rest /= dim[pl];
    }
    nfg->SetOutcome(p, o);
  }
  return nfg;
}

// Same title, comment, names, outcomes (names, payoffs with their
// precision) and cells.
inline void ExpectSameGame(const Nfg &a, const Nfg &b) {
  EXPECT_EQ(a.GetTitle(), b.GetTitle());
  EXPECT_EQ(a.Comment(), b.Comment());
  ASSERT_EQ(a.NumPlayers(), b.NumPlayers());
  for (int pl = 1; pl <= a.NumPlayers(); ++pl) {
    EXPECT_EQ(a.Players()[pl]->GetName(), b.Players()[pl]->GetName());
    ASSERT_EQ(a.NumStrats(pl), b.NumStrats(pl));
    for (int j = 1; j <= a.NumStrats(pl); ++j)
      EXPECT_EQ(a.Strategies(pl)[j]->GetName(), b.Strategies(pl)[j]->GetName());
  }
  ASSERT_EQ(a.NumOutcomes(), b.NumOutcomes());
  for (int k = 1; k <= a.NumOutcomes(); ++k) {
    const NFOutcome *x = a.Outcomes()[k], *y = b.Outcomes()[k];
    EXPECT_EQ(x->GetName(), y->GetName());
    EXPECT_EQ(x->Payoffs(), y->Payoffs()) << "outcome " << k;
  }
  ASSERT_EQ(a.NumCells(), b.NumCells());
  for (int c = 1; c <= a.NumCells(); ++c) {
    const NFOutcome *x = a.CellOutcome(c), *y = b.CellOutcome(c);
    EXPECT_EQ(x ? x->GetNumber() : 0, y ? y->GetNumber() : 0) << "cell " << c;
  }
}

}  // namespace nfgtest

#endif  // TESTS_GAMES_NFG_UTIL_H
