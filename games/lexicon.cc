// The Lexicon: enumeration of reduced pure strategies, and the reduced
// normal form built from it.

#include "games/lexicon.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/gguard.h"
#include "foundation/gmisc.h"
#include "games/lexiconwalk.h"

Lexicon::Lexicon(const Efg &e) : strategies(e.NumPlayers()) {}

Lexicon::~Lexicon() {
  for (int pl = 1; pl <= strategies.Length(); ++pl)
    for (int k = 1; k <= strategies[pl].Length(); ++k) delete strategies[pl][k];
  if (N) NfgDerivedForms::Dissociate(*N);
}

void Lexicon::AddStrategy(EFPlayer *p) {
  auto v = std::make_unique<gArray<int>>(p->NumInfosets());
  for (int j = 1; j <= p->NumInfosets(); ++j) {
    const Infoset *s = p->GetInfoset(j);
    (*v)[j] = s->enumFlag ? s->enumAction : 0;
  }
  strategies[p->GetNumber()].Append(v.get());
  v.release();
}

void Lexicon::EnumerateStrategies(const EFSupport &S, EFPlayer *p, Node *n, Node *c) {
  if (c) throw Efg::Exception();
  Enumerate(S, p, n, -1, nullptr);
}

// The walk of the enumeration over the flat subtree of n: every child of a
// node of another player or of chance in turn (through the preorder jumps),
// one child at a node of p. At a set of p not yet decided the walk branches
// over the set's support actions, marking the set decided with the action
// taken; a frame per branching keeps the actions still to try. A walk that
// reaches the end of the subtree has decided every set it met: one reduced
// strategy. A set with no support action ends its branch with nothing.
bool Lexicon::Enumerate(const EFSupport &S, EFPlayer *p, Node *n, long long cap,
                        Infoset **empty) {
  const int numSets = p->NumInfosets();
  std::unordered_map<const Infoset *, int> local;
  std::vector<std::vector<int>> support(numSets + 1);
  for (int j = 1; j <= numSets; ++j) {
    Infoset *s = p->GetInfoset(j);
    local[s] = j;
    s->enumFlag = 0;
    s->enumAction = 0;
    const gArray<Action *> &acts = S.Actions(s);
    for (int k = acts.First(); k <= acts.Last(); ++k) support[j].push_back(acts[k]->GetNumber());
  }
  const FlatTree tree(n);
  const int size = tree.Size();
  std::vector<int> setOf(size, 0);
  for (int i = 0; i < size; ++i)
    if (tree.node[i]->GetPlayer() == p) setOf[i] = local.at(tree.node[i]->GetInfoset());

  struct Frame {
    int node, set;
    size_t next;
  };
  std::vector<Frame> frames;
  // The marks are cleared on every way out; a complete walk has cleared
  // them already.
  gGuard clearMarks([&]() noexcept {
    for (int j = 1; j <= numSets; ++j)
      p->GetInfoset(j)->enumFlag = p->GetInfoset(j)->enumAction = 0;
  });
  gList<gArray<int> *> &list = strategies[p->GetNumber()];
  int i = 0;
  for (;;) {
    while (i < size) {
      const int j = setOf[i];
      if (j > 0) {
        Infoset *s = p->GetInfoset(j);
        if (s->enumFlag) {
          i = tree.Child(i, s->enumAction);
          continue;
        }
        if (support[j].empty()) {
          if (empty && !*empty) *empty = s;
          break;
        }
        s->enumFlag = 1;
        s->enumAction = support[j][0];
        frames.push_back({i, j, 1});
        i = tree.Child(i, s->enumAction);
      } else if (tree.NumChildren(i) > 0) {
        i = i + 1;
      } else {
        int next = i + 1;
        while (next < size && setOf[tree.parent[next]] > 0) next = tree.end[tree.parent[next]];
        i = next;
      }
    }
    if (i >= size) {
      if (cap >= 0 && list.Length() >= cap) return false;
      AddStrategy(p);
    }
    bool resumed = false;
    while (!frames.empty()) {
      Frame &f = frames.back();
      Infoset *s = p->GetInfoset(f.set);
      if (f.next < support[f.set].size()) {
        s->enumAction = support[f.set][f.next++];
        i = tree.Child(f.node, s->enumAction);
        resumed = true;
        break;
      }
      s->enumFlag = 0;
      s->enumAction = 0;
      frames.pop_back();
    }
    if (!resumed) return true;
  }
}

namespace {

// The number of reduced strategies of p under S, computed without
// enumerating them, capped at cap + 1; -1 when p's recall is not perfect
// enough for the count (then only the enumeration can tell).
//
// When all members of each set of p share the sequence of p's own (set,
// action) pairs above them, a set is reached exactly when the pair right
// above it is chosen, so with next(s, a) the sets right below pair (s, a):
//   count(s) = sum over support actions a of prod over next(s, a) count
// and the player's count is the product over the sets with no pair above.
long long CountReducedStrategies(const EFSupport &S, EFPlayer *p, long long cap) {
  const int numSets = p->NumInfosets();
  std::unordered_map<const Infoset *, int> local;
  std::vector<int> base(numSets + 2, 1);
  for (int j = 1; j <= numSets; ++j) {
    local[p->GetInfoset(j)] = j;
    base[j + 1] = base[j] + p->GetInfoset(j)->NumActions();
  }
  // above[j]: the pair right above set j's members (0: none; -1: unset).
  std::vector<int> above(numSets + 1, -1);
  std::vector<int> order;  // sets in preorder of their first member
  std::vector<std::pair<const Node *, int>> stack{{p->GetGame()->RootNode(), 0}};
  while (!stack.empty()) {
    auto [n, pair] = stack.back();
    stack.pop_back();
    int j = 0;
    if (n->GetPlayer() == p) {
      j = local.at(n->GetInfoset());
      if (above[j] == -1) {
        above[j] = pair;
        order.push_back(j);
      } else if (above[j] != pair) {
        return -1;
      }
    }
    for (int k = n->NumChildren(); k >= 1; --k)
      stack.emplace_back(n->GetChild(k), j ? base[j] + k - 1 : pair);
  }
  const long long over = cap + 1;
  auto times = [over](long long x, long long y) {
    if (x == 0 || y == 0) return 0LL;
    return x > over / y ? over : std::min(over, x * y);
  };
  // product[pair]: the product of the counts of the sets right below it,
  // filled from the deepest sets up.
  std::vector<long long> product(base[numSets + 1], 1);
  long long total = 1;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const int j = *it;
    long long count = 0;
    const gArray<Action *> &acts = S.Actions(p->GetInfoset(j));
    for (int k = acts.First(); k <= acts.Last(); ++k)
      count = std::min(over, count + product[base[j] + acts[k]->GetNumber() - 1]);
    if (above[j] == 0)
      total = times(total, count);
    else
      product[above[j]] = times(product[above[j]], count);
  }
  return total;
}

// "21", "1*": the decimal action numbers, "*" where the strategy does not
// reach the set.
gText StrategyName(const gArray<int> &v) {
  std::string name;
  name.reserve(static_cast<size_t>(v.Length()) * 2);
  char digits[16];
  for (int j = 1; j <= v.Length(); ++j) {
    if (v[j] == 0) {
      name += '*';
      continue;
    }
    int len = 0;
    for (int x = v[j]; x > 0; x /= 10) digits[len++] = static_cast<char>('0' + x % 10);
    while (len > 0) name += digits[--len];
  }
  return gText(name.c_str());
}

}  // namespace

Nfg *BuildReducedNfg(const EFSupport &S) {
  auto *E = dynamic_cast<FullEfg *>(const_cast<Efg *>(&S.Game()));
  if (!E) throw NfgError("BuildReducedNfg: the support's game is not a full extensive form");
  const int players = E->NumPlayers();

  // The strategies first, under the table-size limit: each player's list
  // may hold at most as many vectors as leave the product of the counts
  // within NfgMaxCells.
  // Where the counts can be had without enumerating, a table beyond the
  // limit is refused before any vector is made.
  const auto tooLarge = [] {
    return NfgError("BuildReducedNfg: the reduced normal form would have more than " +
                    ToText(NfgMaxCells) + " contingencies");
  };
  long long product = 1;
  std::vector<long long> counted(players + 1, -1);
  for (int pl = 1; pl <= players && product > 0; ++pl) {
    const long long count = CountReducedStrategies(S, E->GetPlayer(pl), NfgMaxCells);
    counted[pl] = count;
    if (count < 0) continue;
    if (count > 0 && count > NfgMaxCells / product) throw tooLarge();
    product *= count;
  }
  auto lex = std::make_shared<Lexicon>(*E);
  product = 1;
  for (int pl = 1; pl <= players; ++pl) {
    Infoset *empty = nullptr;
    if (!lex->Enumerate(S, E->GetPlayer(pl), E->RootNode(), NfgMaxCells / product, &empty))
      throw tooLarge();
    const int count = lex->NumStrategies(pl);
    if (count == 0) {
      throw NfgError("BuildReducedNfg: the support leaves player " + ToText(pl) +
                     " without a reduced strategy (information set " +
                     ToText(empty ? empty->GetNumber() : 0) +
                     " is reached but has no action in the support)");
    }
    // The count and the enumeration are two readings of one definition.
    if (counted[pl] >= 0 && counted[pl] != count)
      throw NfgError("BuildReducedNfg: the strategy count and the enumeration disagree");
    product *= count;
  }

  gArray<int> dim(players);
  for (int pl = 1; pl <= players; ++pl) dim[pl] = lex->NumStrategies(pl);
  auto N = std::make_unique<Nfg>(dim);
  N->SetTitle(E->GetTitle());
  DerivedTableSpec spec;
  std::unordered_map<const Infoset *, int> global;
  for (int pl = 1; pl <= players; ++pl) {
    EFPlayer *p = E->GetPlayer(pl);
    NFPlayer *q = N->Players()[pl];
    q->SetName(p->GetName());
    const gList<gArray<int> *> &list = lex->Strategies(pl);
    const int k = p->NumInfosets();
    std::vector<int> acts;
    acts.reserve(static_cast<size_t>(list.Length()) * k);
    for (int s = 1; s <= list.Length(); ++s) {
      const gArray<int> &v = *list[s];
      q->Strategies()[s]->SetName(StrategyName(v));
      for (int j = 1; j <= k; ++j) acts.push_back(v[j]);
    }
    spec.numStrats.push_back(list.Length());
    spec.numLocal.push_back(k);
    spec.acts.push_back(std::move(acts));
    spec.payoffPlayer.push_back(pl);
    for (int j = 1; j <= k; ++j) {
      global[p->GetInfoset(j)] = static_cast<int>(spec.setChooser.size());
      spec.setChooser.push_back(pl - 1);
      spec.setLocal.push_back(j - 1);
    }
  }
  const FlatTree tree(E->RootNode());
  spec.nodeSet.assign(tree.Size(), -1);
  for (int i = 0; i < tree.Size(); ++i) {
    const Node *m = tree.node[i];
    if (m->GetInfoset() && !m->GetInfoset()->IsChanceInfoset())
      spec.nodeSet[i] = global.at(m->GetInfoset());
  }
  FillDerivedTable(*E, tree, spec, *N);

  // Link both ways; the earlier Lexicon goes, and with it its form's
  // association.
  NfgDerivedForms::Associate(*N, E);
  lex->N = N.get();
  E->SetLexicon(std::move(lex), N.get());
  return N.release();
}
