#include "solvers/seqlabels.h"

#include <unordered_set>
#include <vector>

#include "foundation/gmisc.h"

SequenceLabels::SequenceLabels(const EFSupport &support) {
  const Efg &game = support.Game();
  // The sets that play reaches through support actions (every action at
  // chance sets), found in one walk: by set number where a player's sets
  // are numbered by position, as after every sorting pass, else by address.
  std::vector<char> byNumber[2];
  std::unordered_set<const Infoset *> byAddress;
  for (int pl = 1; pl <= 2; pl++) byNumber[pl - 1].assign(game.Players()[pl]->NumInfosets() + 1, 0);
  std::vector<const Node *> stack{game.RootNode()};
  while (!stack.empty()) {
    const Node *n = stack.back();
    stack.pop_back();
    const Infoset *h = n->GetInfoset();
    if (!h) continue;
    if (h->IsChanceInfoset()) {
      for (int i = h->NumActions(); i >= 1; i--) stack.push_back(n->GetChild(i));
      continue;
    }
    const EFPlayer *player = h->GetPlayer();
    const int pl = player->GetNumber(), k = h->GetNumber();
    if (pl <= 2) {
      if (k >= 1 && k <= player->NumInfosets() && player->GetInfoset(k) == h)
        byNumber[pl - 1][k] = 1;
      else
        byAddress.insert(h);
    }
    const gArray<Action *> &acts = support.Actions(h);
    for (int j = acts.Length(); j >= 1; j--) stack.push_back(n->GetChild(acts[j]->GetNumber()));
  }
  for (int pl = 1; pl <= 2; pl++) {
    const EFPlayer *player = game.Players()[pl];
    for (int k = 1; k <= player->NumInfosets(); k++)
      if (byNumber[pl - 1][k] || byAddress.count(player->GetInfoset(k)))
        (*reachable)[pl - 1].Append(player->GetInfoset(k));
    position[pl - 1].assign(player->NumInfosets() + 1, 0);
    first[pl - 1].assign(player->NumInfosets() + 1, 0);
    int next = 1;
    for (int k = 1; k <= (*reachable)[pl - 1].Length(); k++) {
      const Infoset *h = (*reachable)[pl - 1][k];
      position[pl - 1][h->GetNumber()] = k;
      first[pl - 1][h->GetNumber()] = next;
      next += support.NumActions(h);
    }
    sequences[pl - 1] = next;
  }
}

NoRealizationPlan::~NoRealizationPlan() = default;

void RequireRealizationPlans(const EFSupport &support, const SequenceLabels &labels) {
  // parent[pl][k]: the parent sequence of the k-th reachable set of player
  // pl + 1, taken at its first member met; order[pl]: the sets in the order
  // met. A set's sequences parent only sets met after its first member, so
  // one pass over that order backwards settles every forced sequence.
  std::vector<int> parent[2], order[2];
  for (int pl = 0; pl < 2; pl++) parent[pl].assign(labels.Reachable(pl + 1).Length() + 1, 0);
  WalkSequences(support, labels, WalkWeights::kNone,
                [&](const Node *x, const gNumber &, int seq1, int seq2, const gNumber &,
                    const gNumber &) {
                  const Infoset *h = x->GetInfoset();
                  if (!h || h->IsChanceInfoset()) return;
                  const int pl = h->GetPlayer()->GetNumber() - 1;
                  if (pl > 1) return;
                  const int k = labels.Position(h);
                  if (parent[pl][k] != 0) return;
                  parent[pl][k] = pl == 0 ? seq1 : seq2;
                  order[pl].push_back(k);
                });
  for (int pl = 0; pl < 2; pl++) {
    const gList<Infoset *> &sets = labels.Reachable(pl + 1);
    int sequences = 1;
    for (int k = 1; k <= sets.Length(); k++) sequences += support.NumActions(sets[k]);
    std::vector<bool> forced(sequences + 1, false);
    for (auto it = order[pl].rbegin(); it != order[pl].rend(); ++it) {
      const Infoset *h = sets[*it];
      const int first = labels.First(h), actions = support.NumActions(h);
      bool all = true;
      for (int j = 1; j <= actions && all; j++) all = forced[first + j];
      if (all) forced[parent[pl][*it]] = true;
    }
    if (forced[1])
      throw NoRealizationPlan("Sequence form: the support leaves player " + ToText(pl + 1) +
                              " no realisation plan (an information set that the player"
                              " cannot avoid has no action in the support)");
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
    // A node without outcome adds an exact 0, which leaves the sum as it is
    // (a sum from an exact 0 is never a negative zero).
    const EFOutcome *o = f.node->GetOutcome();
    const gNumber paid = o ? f.paid + game.Payoff(o, player) : std::move(f.paid);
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
