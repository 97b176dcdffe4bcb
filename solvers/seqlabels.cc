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

gNumber PlayPayoffBound(const Efg &game, int pl, bool least) {
  const EFPlayer *player = game.Players()[pl];
  struct Frame {
    const Node *node;
    gNumber paid;  // before the node's own outcome
  };
  std::vector<Frame> stack;
  stack.push_back(Frame{game.RootNode(), gNumber(0)});
  bool any = false;
  gNumber bound(0);
  while (!stack.empty()) {
    Frame f = std::move(stack.back());
    stack.pop_back();
    const gNumber paid = f.paid + game.Payoff(f.node, player);
    if (f.node->IsTerminal()) {
      if (!any || (least ? paid < bound : paid > bound)) bound = paid;
      any = true;
      continue;
    }
    for (int i = f.node->NumChildren(); i >= 1; i--)
      stack.push_back(Frame{f.node->GetChild(i), paid});
  }
  return bound;
}
