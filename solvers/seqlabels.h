#ifndef SOLVERS_SEQLABELS_H
#define SOLVERS_SEQLABELS_H

// The numbering of the two players' sequences that the sequence-form
// solvers share, and the walk over the tree that carries the current
// sequences along.
//
// For player p (1 or 2): sequence 1 is the empty sequence; then, for the
// k-th information set of ReachableInfosets(p) (set-number order), its
// support actions in support order, the j-th being sequence First(h) + j,
// where First(h) is 1 plus the support actions at the reachable sets
// before h. The parent sequence of a set is the sequence of the player's
// last own action on the way to it (1 when there is none); under perfect
// recall it is the same at every member.
//
// Invariants: Position and First answer only for reachable sets of the two
// players; the object is valid while the support and its game are
// unchanged.

#include <array>
#include <memory>
#include <vector>

#include "foundation/glist.h"
#include "foundation/gnumber.h"
#include "foundation/gtext.h"
#include "games/efg.h"
#include "games/efsupport.h"

class SequenceLabels {
 public:
  // The reachable sets of players 1 and 2 of the support's game (which
  // must have at least two players).
  explicit SequenceLabels(const EFSupport &support);

  // The player's reachable sets, in set-number order.
  const gList<Infoset *> &Reachable(int pl) const { return (*reachable)[pl - 1]; }
  // The position k (from 1) of a reachable set among its player's
  // reachable sets.
  int Position(const Infoset *h) const { return position[Player(h)][h->GetNumber()]; }
  // 1 plus the number of support actions at the reachable sets before h.
  int First(const Infoset *h) const { return first[Player(h)][h->GetNumber()]; }
  // The player's number of sequences (EFSupport::NumSequences).
  int NumSequences(int pl) const { return sequences[pl - 1]; }

 private:
  static int Player(const Infoset *h) { return h->GetPlayer()->GetNumber() - 1; }

  // Held apart, so that moving the labels (into a solver) moves a pointer
  // rather than copying the lists.
  std::unique_ptr<std::array<gList<Infoset *>, 2>> reachable =
      std::make_unique<std::array<gList<Infoset *>, 2>>();
  int sequences[2];
  // Per player (0, 1), by set number (entry 0 unused); 0 where unreachable.
  std::vector<int> position[2], first[2];
};

// A support under which one of the two players has no realisation plan:
// some information set that the player's own choices cannot avoid has no
// action in the support, so the plan's constraints force the empty
// sequence, whose weight is 1, to 0.
class NoRealizationPlan : public gException {
 public:
  explicit NoRealizationPlan(const gText &text) : text_(text) {}
  ~NoRealizationPlan() override;
  gText Message() const override { return text_; }

 private:
  gText text_;
};

// Throws NoRealizationPlan, naming the first such player, when player 1 or
// 2 has no realisation plan over the support. A set with no action in the
// support forces its parent sequence to 0; a set all of whose sequences are
// forced forces its parent in turn; the sequence programs have a feasible
// point only when neither player's empty sequence is forced. The sequence
// solvers call it before building their programs.
void RequireRealizationPlans(const EFSupport &support, const SequenceLabels &labels);

// What WalkSequences carries along besides the sequences: nothing, the
// chance probability and player 1's payoffs, or the chance probability and
// both players' payoffs.
enum class WalkWeights { kNone, kFirstPlayer, kBoth };

// Visits, in preorder and children in order, every node reached from the
// root through support actions (all actions at chance sets), with the
// current sequence of each of the two players. With weights it also passes
// the chance probability of reaching the node (exact 1 at the root) and
// the sums of players 1's and 2's payoffs over the outcomes on the path
// from the root to the node, the node's own included; what is not carried
// stays 1 (the probability) and 0 (the sums). visit(node, prob, seq1,
// seq2, paid1, paid2) is called once per node. Uses an explicit stack:
// trees may be deeper than the machine stack.
template <class Visit>
void WalkSequences(const EFSupport &support, const SequenceLabels &labels, WalkWeights weights,
                   Visit visit) {
  const Efg &game = support.Game();
  // Stacks the children of n that play reaches, last to first so that they
  // are visited in order: push(child, n's set if it is chance's else null,
  // the child's action number, seq1, seq2) makes each entry.
  auto expand = [&](const Node *n, int seq1, int seq2, auto push) {
    const Infoset *h = n->GetInfoset();
    if (!h) return;
    if (h->IsChanceInfoset()) {
      for (int i = h->NumActions(); i >= 1; i--) push(n->GetChild(i), h, i, seq1, seq2);
      return;
    }
    const int pl = h->GetPlayer()->GetNumber();
    const gArray<Action *> &acts = support.Actions(h);
    const int base = labels.First(h);
    for (int j = acts.Length(); j >= 1; j--)
      push(n->GetChild(acts[j]->GetNumber()), nullptr, 0, pl == 1 ? base + j : seq1,
           pl == 2 ? base + j : seq2);
  };
  if (weights == WalkWeights::kNone) {
    struct Frame {
      const Node *node;
      int seq1, seq2;
    };
    const gNumber one(1), zero(0);
    std::vector<Frame> stack{Frame{game.RootNode(), 1, 1}};
    while (!stack.empty()) {
      const Frame f = stack.back();
      stack.pop_back();
      visit(f.node, one, f.seq1, f.seq2, zero, zero);
      expand(f.node, f.seq1, f.seq2,
             [&](const Node *child, const Infoset *, int, int seq1, int seq2) {
               stack.push_back(Frame{child, seq1, seq2});
             });
    }
    return;
  }
  struct Frame {
    const Node *node;
    gNumber prob, paid1, paid2;  // paid: before the node's own outcome
    int seq1, seq2;
  };
  const EFPlayer *player1 = game.Players()[1], *player2 = game.Players()[2];
  const bool both = weights == WalkWeights::kBoth;
  std::vector<Frame> stack;
  stack.push_back(Frame{game.RootNode(), gNumber(1), gNumber(0), gNumber(0), 1, 1});
  while (!stack.empty()) {
    Frame f = std::move(stack.back());
    stack.pop_back();
    if (f.node->GetOutcome()) {
      f.paid1 += game.Payoff(f.node->GetOutcome(), player1);
      if (both) f.paid2 += game.Payoff(f.node->GetOutcome(), player2);
    }
    visit(f.node, f.prob, f.seq1, f.seq2, f.paid1, f.paid2);
    expand(f.node, f.seq1, f.seq2,
           [&](const Node *child, const Infoset *h, int i, int seq1, int seq2) {
             stack.push_back(Frame{child, h ? f.prob * game.ChanceProb(h, i) : f.prob, f.paid1,
                                   f.paid2, seq1, seq2});
           });
  }
}

// The extreme, over the plays of the whole game (root to terminal node),
// of the sum of player pl's payoffs at the outcomes on the play (0 for a
// play without outcome): the least when `least` is set, else the greatest.
//
// The sequence-form programs give each play its whole payoff at its
// terminal node, shifted by a constant beyond this bound. Under any pair of
// realisation plans the weights of the terminal nodes below a node add up
// to the node's weight, so this is the given game plus a constant, and
// every payoff entry has the sign the methods need (positive for the linear
// program, negative for the complementarity method), interior outcomes and
// plays without outcome included.
gNumber PlayPayoffBound(const Efg &game, int pl, bool least);

#endif  // SOLVERS_SEQLABELS_H
