// Conversions between mixed profiles of a derived normal form and
// behaviour profiles of its extensive form.
//
// Mixed to behaviour (reduced form): for player i, every strategy s of
// positive probability spreads m(i, s) down the tree: at i's own nodes only
// along the action s takes, at other players' nodes evenly over their
// actions, at chance nodes by the (exact) chance probabilities. A node's
// weight is the sum of what reaches it; the probability of an action of i
// is then its child's weight over its node's weight, read at the last
// member of each set with a positive weight. The other players' and
// chance's factors are common to every strategy reaching a node, so they
// cancel in that ratio.
//
// Behaviour to mixed: a reduced strategy's probability is the product of
// the behaviour probabilities of the actions it takes, in set order.

#include <memory>
#include <unordered_map>
#include <vector>

#include "games/behav.h"
#include "games/lexicon.h"
#include "games/lexiconwalk.h"
#include "games/mixed.h"

namespace {

// The extensive form m's normal form was derived from, or a refusal.
FullEfg &DerivedFrom(const Nfg &n) {
  auto *e = dynamic_cast<FullEfg *>(n.AssociatedEfg());
  if (!e) {
    throw NfgError(
        "BehavProfile: the mixed profile's normal form is not linked to an extensive form (it "
        "was not derived from one, or an edit or a newer build dropped the link)");
  }
  return *e;
}

}  // namespace

template <class T>
BehavProfile<T>::BehavProfile(const MixedProfile<gNumber> &m)
  requires std::same_as<T, gNumber>
    : gDPVector<T>(DerivedFrom(m.Game()).NumActions()),
      m_game(&DerivedFrom(m.Game())),
      m_support(*m_game),
      m_structure(m_game->StructureRevision()) {
  BuildRecords();
  FullEfg &e = *m_game;
  const Nfg &n = m.Game();
  if (e.GetAgentNfg() == &n) {
    // The game keeps its agent form through later edits; once its personal
    // sets or their actions no longer match the agents and their
    // strategies, the entries would land on the wrong actions.
    int agent = 0;
    bool fits = true;
    for (int pl = 1; pl <= e.NumPlayers() && fits; ++pl) {
      const EFPlayer *p = e.GetPlayer(pl);
      for (int j = 1; j <= p->NumInfosets() && fits; ++j)
        fits = ++agent <= n.NumPlayers() && n.NumStrats(agent) == p->GetInfoset(j)->NumActions();
    }
    if (!fits || agent != n.NumPlayers()) {
      throw NfgError(
          "BehavProfile: the agent form no longer fits its extensive form (its information "
          "sets or actions changed since the agent form was built)");
    }
    gVector<gNumber>::operator=(m);
    return;
  }
  const Lexicon *lex = e.GetLexicon();
  if (!lex || lex->NormalForm() != &n) {
    throw NfgError(
        "BehavProfile: the extensive form no longer holds the Lexicon of this reduced normal "
        "form (an edit or a newer reduced form dropped it)");
  }
  gVector<gNumber>::operator=(gNumber(0));

  const FlatTree tree(e.RootNode());
  const int size = tree.Size();
  // Per node: the set's position within its player's list, for personal
  // nodes.
  std::vector<int> local(size, 0);
  for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
    std::unordered_map<const Infoset *, int> position;
    const EFPlayer *p = e.GetPlayer(pl);
    for (int j = 1; j <= p->NumInfosets(); ++j) position[p->GetInfoset(j)] = j;
    for (int i = 0; i < size; ++i)
      if (tree.node[i]->GetPlayer() == p) local[i] = position.at(tree.node[i]->GetInfoset());
  }
  // Exact factors of the nodes of other players and of chance, per child
  // entry.
  std::vector<gNumber> spread(tree.child.size());
  for (int i = 0; i < size; ++i) {
    const Infoset *s = tree.node[i]->GetInfoset();
    for (int k = 1; k <= tree.NumChildren(i); ++k) {
      spread[tree.firstChild[i] + k - 1] =
          s->IsChanceInfoset() ? gNumber(e.ChanceProb(s, k).ToRational())
                               : gNumber(gRational(gInteger(1), gInteger(tree.NumChildren(i))));
    }
  }

  std::vector<gNumber> weight(size), path(size);
  std::vector<char> live(size);
  for (int pl = 1; pl <= n.NumPlayers(); ++pl) {
    const EFPlayer *p = e.GetPlayer(pl);
    for (gNumber &w : weight) w = gNumber(0);
    const gBlock<Strategy *> &strats = m.Support().Strategies(pl);
    for (int j = 1; j <= strats.Length(); ++j) {
      const gNumber &prob = m(pl, j);
      if (!(prob > prob * gNumber(0))) continue;
      const gArray<int> &v = *lex->Strategies(pl)[strats[j]->GetNumber()];
      path[0] = prob;
      live[0] = 1;
      for (int i = 0; i < size; ++i) {
        const int width = tree.NumChildren(i);
        if (width == 0) continue;
        if (!live[i]) {
          for (int k = 1; k <= width; ++k) live[tree.Child(i, k)] = 0;
          continue;
        }
        const bool own = tree.node[i]->GetPlayer() == p;
        for (int k = 1; k <= width; ++k) {
          const int c = tree.Child(i, k);
          gNumber factor = own ? gNumber(v[local[i]] == k ? 1 : 0) : spread[tree.firstChild[i] + k - 1];
          path[c] = factor * path[i];
          // An exact zero changes no weight and spreads only zeros.
          live[c] = path[c].Precision() == precDOUBLE || path[c] != gNumber(0);
          if (live[c]) weight[c] += path[c];
        }
      }
    }
    weight[0] = gNumber(1);
    for (int i = 0; i < size; ++i) {
      if (tree.node[i]->GetPlayer() != p) continue;
      const gNumber &w = weight[i];
      if (!(w > w * gNumber(0))) continue;
      const int iset = local[i];
      for (int k = 1; k <= tree.NumChildren(i); ++k) {
        const gNumber &cw = weight[tree.Child(i, k)];
        if (cw > cw * gNumber(0)) (*this)(pl, iset, k) = cw / w;
      }
    }
  }
}

template BehavProfile<gNumber>::BehavProfile(const MixedProfile<gNumber> &);

template <class T>
MixedProfile<T>::MixedProfile(const BehavProfile<double> &b)
  requires std::same_as<T, double>
    : gPVector<T>(b.Game().GetReducedNfg()
                      ? b.Game().GetReducedNfg()->NumStrats()
                      : throw NfgError("MixedProfile: the behaviour profile's extensive form "
                                       "holds no reduced normal form (none was built, or an "
                                       "edit dropped it)")),
      nfg(b.Game().GetReducedNfg()),
      support(*nfg) {
  BuildIndex();
  const FullEfg &e = b.Game();
  const Lexicon &lex = *e.GetLexicon();
  const EFSupport &bs = b.Support();
  for (int pl = 1; pl <= nfg->NumPlayers(); ++pl) {
    const EFPlayer *p = e.GetPlayer(pl);
    const gList<gArray<int> *> &list = lex.Strategies(pl);
    for (int j = 1; j <= list.Length(); ++j) {
      const gArray<int> &v = *list[j];
      double prob = 1.0;
      for (int k = 1; k <= v.Length(); ++k) {
        if (v[k] <= 0) continue;
        // An action outside b's support has probability 0 there.
        const int at = bs.ActionNumber(p->GetInfoset(k)->GetAction(v[k]));
        prob *= at > 0 ? b(pl, k, at) : 0.0;
      }
      (*this)(pl, j) = prob;
    }
  }
  nfg->RefreshDoublePayoffs();
}

template MixedProfile<double>::MixedProfile(const BehavProfile<double> &);
