#include "solvers/seqlabels.h"

SequenceLabels::SequenceLabels(const EFSupport &support) {
  const Efg &game = support.Game();
  for (int pl = 1; pl <= 2; pl++) {
    const EFPlayer *player = game.Players()[pl];
    reachable[pl - 1] = support.ReachableInfosets(player);
    position[pl - 1].assign(player->NumInfosets() + 1, 0);
    first[pl - 1].assign(player->NumInfosets() + 1, 0);
    int next = 1;
    for (int k = 1; k <= reachable[pl - 1].Length(); k++) {
      const Infoset *h = reachable[pl - 1][k];
      position[pl - 1][h->GetNumber()] = k;
      first[pl - 1][h->GetNumber()] = next;
      next += support.NumActions(h);
    }
  }
}

gNumber TailPayoffBound(const Efg &game, int pl, bool least) {
  const EFPlayer *player = game.Players()[pl];
  // Postorder over an explicit stack; tail[x] is the extreme tail sum from x.
  struct Frame {
    const Node *node;
    int next;  // the next child to visit
    gNumber best;
  };
  std::vector<Frame> stack;
  stack.push_back(Frame{game.RootNode(), 1, gNumber(0)});
  bool any = false;
  gNumber bound(0);
  auto better = [least](const gNumber &a, const gNumber &b) { return least ? a < b : a > b; };
  while (!stack.empty()) {
    Frame &f = stack.back();
    if (f.next <= f.node->NumChildren()) {
      const Node *child = f.node->GetChild(f.next++);
      stack.push_back(Frame{child, 1, gNumber(0)});
      continue;
    }
    gNumber tail = f.best + game.Payoff(f.node, player);
    if (!any || better(tail, bound)) bound = tail;
    any = true;
    stack.pop_back();
    if (!stack.empty()) {
      Frame &parent = stack.back();
      // The parent's first finished child sets its extreme.
      if (parent.next == 2 || better(tail, parent.best)) parent.best = tail;
    }
  }
  return bound;
}
