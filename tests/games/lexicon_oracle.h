#ifndef TESTS_GAMES_LEXICON_ORACLE_H
#define TESTS_GAMES_LEXICON_ORACLE_H

// Brute force over full pure strategies, independent of the Lexicon's
// enumeration: every combination of one support action per set of a
// player, and its reduction to the sets the player's own choices reach.

#include <map>
#include <vector>

#include "games/efg.h"
#include "games/efsupport.h"

namespace efgtest {

// Every full pure strategy of p using S's actions: entry j is the action
// number at p's set j. Sets without support actions get 0.
inline std::vector<std::vector<int>> FullStrategies(const EFSupport &S, const EFPlayer *p) {
  std::vector<std::vector<int>> all{std::vector<int>(p->NumInfosets())};
  for (int j = 1; j <= p->NumInfosets(); ++j) {
    const gArray<Action *> &acts = S.Actions(p->GetInfoset(j));
    if (acts.Length() == 0) continue;
    std::vector<std::vector<int>> next;
    for (const auto &v : all)
      for (int k = 1; k <= acts.Length(); ++k) {
        next.push_back(v);
        next.back()[j - 1] = acts[k]->GetNumber();
      }
    all.swap(next);
  }
  return all;
}

// The reduced form of a full strategy: its action at every set of p that a
// walk reaches (p's nodes follow the strategy, every other node branches
// to all children), 0 elsewhere.
inline std::vector<int> Reduce(const FullEfg &e, const EFPlayer *p, const std::vector<int> &full) {
  std::vector<int> reduced(full.size(), 0);
  std::vector<const Node *> stack{e.RootNode()};
  while (!stack.empty()) {
    const Node *n = stack.back();
    stack.pop_back();
    if (n->IsTerminal()) continue;
    if (n->GetPlayer() == p) {
      const int j = n->GetInfoset()->GetNumber();
      reduced[j - 1] = full[j - 1];
      if (full[j - 1] == 0) continue;  // a set without support actions
      stack.push_back(n->GetChild(full[j - 1]));
    } else {
      for (int k = 1; k <= n->NumChildren(); ++k) stack.push_back(n->GetChild(k));
    }
  }
  return reduced;
}

// Full strategies grouped by their reduced form.
inline std::map<std::vector<int>, std::vector<std::vector<int>>> ReducedClasses(
    const FullEfg &e, const EFSupport &S, const EFPlayer *p) {
  std::map<std::vector<int>, std::vector<std::vector<int>>> classes;
  for (const auto &full : FullStrategies(S, p)) classes[Reduce(e, p, full)].push_back(full);
  return classes;
}

}  // namespace efgtest

#endif  // TESTS_GAMES_LEXICON_ORACLE_H
