// The sequence-form linear program of a two-person tree of perfect recall,
// written in CPLEX LP format for glpsol, from a walk of its own over the
// tree (nothing of the solvers' sequence numbering or program is used), and
// sparse: the payoffs are kept per pair of sequences that some outcome
// reaches, so trees with thousands of sequences per player fit.
//
// Numbering, for each player p of 1 and 2: sequence 1 is the empty one;
// then, set by set in set-number order (sets without members skipped),
// one sequence per action. Row 1 of p's constraints is x(empty) = 1, row
// 1 + k that of p's k-th set with members: x(parent) - sum_a x(a) = 0.
// P(i, j) is the sum, over the nodes with an outcome whose paths play
// player 1's sequence i and player 2's j, of the chance probability of the
// node times player 1's payoff there: an interior outcome counts on the
// sequences that reach its node.

#ifndef TESTS_SUPPORT_SEQFORMLP_H
#define TESTS_SUPPORT_SEQFORMLP_H

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/integer.h"
#include "foundation/rational.h"
#include "games/efg.h"

namespace oracle {

// Writes min w1 s.t. E1^T w >= P y, E2 y = e_1, y >= 0, w free (y over
// player 2's sequences, w over player 1's rows), with every coefficient
// multiplied by the least common multiple of P's denominators (returned),
// the scale of w as well, so that the optimum is the root value of the
// game for player 1. The game must have two players and perfect recall.
inline gInteger WriteSequenceFormLp(const Efg &game, const std::string &path) {
  // first[p][k]: the number of the sequence before the first action of
  // p's k-th set; row[p][k]: the set's constraint row (0 for a set without
  // members). Players p = 0, 1 stand for 1 and 2.
  std::vector<int> first[2], row[2], parent[2];
  int sequences[2], rows[2];
  for (int p = 0; p < 2; p++) {
    const EFPlayer *player = game.Players()[p + 1];
    const int sets = player->NumInfosets();
    first[p].assign(sets + 1, 0);
    row[p].assign(sets + 1, 0);
    parent[p].assign(sets + 1, 0);
    sequences[p] = 1;
    rows[p] = 1;
    for (int k = 1; k <= sets; k++) {
      const Infoset *h = player->GetInfoset(k);
      if (h->NumMembers() == 0) continue;
      first[p][k] = sequences[p];
      row[p][k] = ++rows[p];
      sequences[p] += h->NumActions();
    }
  }

  // The walk, on an explicit stack: a node with the chance probability of
  // reaching it and both players' current sequences.
  struct Frame {
    const Node *node;
    gRational prob;
    int seq[2];
  };
  std::map<std::pair<int, int>, gRational> P;
  std::vector<Frame> stack{Frame{game.RootNode(), gRational(1), {1, 1}}};
  while (!stack.empty()) {
    const Frame f = stack.back();
    stack.pop_back();
    const Node *n = f.node;
    if (n->GetOutcome()) {
      const gRational u = game.Payoff(n->GetOutcome(), game.Players()[1]).ToRational();
      P[{f.seq[0], f.seq[1]}] += f.prob * u;
    }
    const Infoset *h = n->GetInfoset();
    if (!h) continue;
    for (int a = n->NumChildren(); a >= 1; a--) {
      Frame child{n->GetChild(a), f.prob, {f.seq[0], f.seq[1]}};
      if (h->IsChanceInfoset()) {
        child.prob *= game.ChanceProb(h, a).ToRational();
      } else {
        const int p = h->GetPlayer()->GetNumber() - 1;
        parent[p][h->GetNumber()] = f.seq[p];
        child.seq[p] = first[p][h->GetNumber()] + a;
      }
      stack.push_back(child);
    }
  }

  // E's columns: column i lists (row, coefficient) in increasing row.
  auto columns = [&](int p) {
    std::vector<std::map<int, int>> E(sequences[p] + 1);
    E[1][1] = 1;
    const EFPlayer *player = game.Players()[p + 1];
    for (int k = 1; k < static_cast<int>(row[p].size()); k++) {
      if (!row[p][k]) continue;
      E[parent[p][k]][row[p][k]] += 1;
      for (int a = 1; a <= player->GetInfoset(k)->NumActions(); a++)
        E[first[p][k] + a][row[p][k]] -= 1;
    }
    return E;
  };
  const std::vector<std::map<int, int>> E1 = columns(0), E2 = columns(1);

  gInteger scale(1);
  for (const auto &entry : P) scale = ::Lcm(scale, entry.second.Denominator());
  std::ofstream out(path);
  out << "Minimize\n obj: w1\nSubject To\n";
  // " + n w3", say: the term of variable `name` number k.
  auto term = [&out](const gInteger &n, char name, int k) {
    if (n == gInteger(0)) return;
    out << (n < gInteger(0) ? " - " : " + ")
        << static_cast<const char *>(IntegerToText(n < gInteger(0) ? -n : n)) << " " << name << k;
  };
  auto it = P.begin();
  for (int i = 1; i <= sequences[0]; i++) {
    out << " r" << i << ":";
    for (const auto &[r, coefficient] : E1[i]) term(gInteger(coefficient) * scale, 'w', r);
    for (; it != P.end() && it->first.first == i; ++it)
      term((-it->second * gRational(scale)).Numerator(), 'y', it->first.second);
    out << " >= 0\n";
  }
  // E2 by rows: row r lists the sequences with a nonzero in it.
  std::vector<std::map<int, int>> E2rows(rows[1] + 1);
  for (int j = 1; j <= sequences[1]; j++)
    for (const auto &[r, coefficient] : E2[j]) E2rows[r][j] = coefficient;
  for (int r = 1; r <= rows[1]; r++) {
    out << " e" << r << ":";
    for (const auto &[j, coefficient] : E2rows[r]) term(gInteger(coefficient), 'y', j);
    out << " = " << (r == 1 ? 1 : 0) << "\n";
  }
  out << "Bounds\n";
  for (int r = 1; r <= rows[0]; r++) out << " w" << r << " free\n";
  out << "End\n";
  return scale;
}

}  // namespace oracle

#endif  // TESTS_SUPPORT_SEQFORMLP_H
