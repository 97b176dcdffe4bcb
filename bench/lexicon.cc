// The reduced normal form and the agent form beside a plain loop, each on
// the same tree in the same run. The plain loop computes the same payoff
// table from flat arrays: one direct walk per contingency (a stack of
// nodes with their path probabilities, as Efg::Payoff walks), in the same
// arithmetic (double, or gRational for exact payoffs), into a flat array;
// it is handed the reduced strategies ready-made. Ours includes the
// enumeration of the reduced strategies and building the game with one
// outcome per cell; the games are destroyed after the run, untimed.
//
// Trees: chance deals one of c types to player 1, who moves knowing it
// (two actions); player 2 sees only player 1's action (two actions, sets
// spanning the types); then either player 1 moves again knowing everything
// (two-player reduced trees) or player 3 moves knowing nothing (three
// players). Outcomes on every terminal node and on some of player 2's
// nodes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <type_traits>
#include <random>
#include <vector>

#include "bench/race.h"
#include "foundation/rational.h"
#include "games/agentform.h"
#include "games/efg.h"
#include "games/efsupport.h"
#include "games/lexicon.h"
#include "games/nfg.h"

namespace {

// lottery > 0 ends every play in a chance move over that many outcomes
// (a last draw deciding the payoffs), which lengthens every walk but adds
// no strategy.
std::unique_ptr<FullEfg> Tree(int players, int types, bool secondMove, bool exact, int lottery) {
  std::mt19937 rng(7 * types + players);
  std::uniform_int_distribution<int> value(-30, 30);
  auto e = std::make_unique<FullEfg>();
  for (int pl = 1; pl <= players; ++pl) e->NewPlayer();
  EFPlayer *p1 = e->GetPlayer(1), *p2 = e->GetPlayer(2);
  Node *root = e->RootNode();
  Infoset *deal = e->AppendNode(root, e->Chance(), types);
  if (!exact)
    for (int t = 1; t <= types; ++t) e->SetChanceProb(deal, t, gNumber(1.0 / types));
  Infoset *p2sets[2] = {e->NewInfoset(p2, 2), e->NewInfoset(p2, 2)};
  Infoset *p3set = players >= 3 ? e->NewInfoset(e->GetPlayer(3), 2) : nullptr;
  auto payoff = [&](EFOutcome *o) {
    for (int pl = 1; pl <= players; ++pl) {
      const int v = value(rng);
      e->SetPayoff(o, pl, exact ? gNumber(gRational(gInteger(v), gInteger(3))) : gNumber(v / 3.0));
    }
  };
  auto leaf = [&](Node *n) {
    if (lottery > 0 && n->IsTerminal()) {
      Infoset *draw = e->AppendNode(n, e->Chance(), lottery);
      if (!exact)
        for (int k = 1; k <= lottery; ++k) e->SetChanceProb(draw, k, gNumber(1.0 / lottery));
      for (int k = 1; k <= lottery; ++k) {
        EFOutcome *o = e->NewOutcome();
        payoff(o);
        n->GetChild(k)->SetOutcome(o);
      }
      return;
    }
    EFOutcome *o = e->NewOutcome();
    payoff(o);
    n->SetOutcome(o);
  };
  for (int t = 1; t <= types; ++t) {
    Node *n1 = root->GetChild(t);
    e->AppendNode(n1, p1, 2);
    for (int a = 1; a <= 2; ++a) {
      Node *n2 = n1->GetChild(a);
      e->AddMove(p2sets[a - 1], n2);
      if (t % 3 == 0) leaf(n2);
      for (int b = 1; b <= 2; ++b) {
        Node *n3 = n2->GetChild(b);
        if (secondMove)
          e->AppendNode(n3, p1, 2);
        else if (p3set)
          e->AddMove(p3set, n3);
        else {
          leaf(n3);
          continue;
        }
        for (int d = 1; d <= 2; ++d) leaf(n3->GetChild(d));
      }
    }
  }
  return e;
}

// The plain loop's view of the tree.
template <class T>
struct FlatGame {
  int players = 0;
  std::vector<int> set;  // global chooser set of a personal node, -1 otherwise
  std::vector<int> first, child;
  std::vector<T> prob;  // per child entry: its chance probability (or 1)
  std::vector<int> outcomeAt;
  std::vector<T> pay;
  // Per chooser: strategies, local positions, vectors, payoff player.
  std::vector<int> numStrats, numLocal, payoffPlayer;
  std::vector<std::vector<int>> acts;
  std::vector<int> setChooser, setLocal;
};

template <class T>
T Convert(const gNumber &x);
template <>
double Convert<double>(const gNumber &x) {
  return x.ToDouble();
}
template <>
gRational Convert<gRational>(const gNumber &x) {
  return x.ToRational();
}

// Flat arrays of e, with the choosers of the reduced form (lex) or of the
// agent form (lex null).
template <class T>
FlatGame<T> Flatten(const FullEfg &e, const Lexicon *lex) {
  FlatGame<T> f;
  f.players = e.NumPlayers();
  std::vector<Node *> nodes;
  FullEfg::Preorder(e.RootNode(), nodes);
  std::vector<std::pair<const Infoset *, int>> sets;  // global position of each set
  auto globalOf = [&](const Infoset *s) {
    for (const auto &[t, g] : sets)
      if (t == s) return g;
    return -1;
  };
  for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
    const EFPlayer *p = e.Players()[pl];
    if (lex) {
      f.numStrats.push_back(lex->NumStrategies(pl));
      f.numLocal.push_back(p->NumInfosets());
      f.payoffPlayer.push_back(pl);
      std::vector<int> acts;
      for (int s = 1; s <= lex->NumStrategies(pl); ++s)
        for (int j = 1; j <= p->NumInfosets(); ++j) acts.push_back((*lex->Strategies(pl)[s])[j]);
      f.acts.push_back(acts);
    }
    for (int j = 1; j <= p->NumInfosets(); ++j) {
      const Infoset *s = p->GetInfoset(j);
      sets.emplace_back(s, static_cast<int>(f.setChooser.size()));
      if (lex) {
        f.setChooser.push_back(pl - 1);
        f.setLocal.push_back(j - 1);
      } else {
        f.setChooser.push_back(static_cast<int>(f.numStrats.size()));
        f.setLocal.push_back(0);
        f.numStrats.push_back(s->NumActions());
        f.numLocal.push_back(1);
        f.payoffPlayer.push_back(pl);
        std::vector<int> acts;
        for (int k = 1; k <= s->NumActions(); ++k) acts.push_back(k);
        f.acts.push_back(acts);
      }
    }
  }
  // Preorder positions by pointer.
  std::vector<std::pair<const Node *, int>> index;
  for (size_t i = 0; i < nodes.size(); ++i) index.emplace_back(nodes[i], static_cast<int>(i));
  std::sort(index.begin(), index.end());
  auto posOf = [&](const Node *n) {
    return std::lower_bound(index.begin(), index.end(), std::make_pair(n, -1))->second;
  };
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node *n = nodes[i];
    const Infoset *s = n->GetInfoset();
    f.set.push_back(s && !s->IsChanceInfoset() ? globalOf(s) : -1);
    f.first.push_back(static_cast<int>(f.child.size()));
    for (int k = 1; k <= n->NumChildren(); ++k) {
      f.child.push_back(posOf(n->GetChild(k)));
      f.prob.push_back(s->IsChanceInfoset() ? Convert<T>(e.ChanceProb(s, k)) : T(1));
    }
    if (const EFOutcome *o = n->GetOutcome()) {
      f.outcomeAt.push_back(static_cast<int>(f.pay.size()));
      for (int pl = 1; pl <= f.players; ++pl) f.pay.push_back(Convert<T>(o->Payoffs()[pl]));
    } else {
      f.outcomeAt.push_back(-1);
    }
  }
  f.first.push_back(static_cast<int>(f.child.size()));
  return f;
}

// One walk per contingency, the last chooser fastest, into out: per cell
// one payoff per chooser (the payoff of its player).
template <class T>
void PlainTable(const FlatGame<T> &f, std::vector<T> &out) {
  const int m = static_cast<int>(f.numStrats.size());
  long long cells = 1;
  for (int c = 0; c < m; ++c) cells *= f.numStrats[c];
  out.resize(cells * m);
  std::vector<int> at(m, 0);
  std::vector<std::pair<int, T>> stack;
  std::vector<T> sum(f.players);
  for (long long w = 0; w < cells; ++w) {
    for (T &x : sum) x = T(0);
    stack.clear();
    stack.emplace_back(0, T(1));
    while (!stack.empty()) {
      const int n = stack.back().first;
      const T prob = stack.back().second;
      stack.pop_back();
      if (f.outcomeAt[n] >= 0)
        for (int pl = 0; pl < f.players; ++pl) sum[pl] += prob * f.pay[f.outcomeAt[n] + pl];
      const int g = f.set[n];
      if (g >= 0) {
        const int c = f.setChooser[g];
        const int a = f.acts[c][at[c] * f.numLocal[c] + f.setLocal[g]];
        stack.emplace_back(f.child[f.first[n] + a - 1], prob);
      } else {
        for (int k = f.first[n + 1] - 1; k >= f.first[n]; --k)
          stack.emplace_back(f.child[k], prob * f.prob[k]);
      }
    }
    for (int c = 0; c < m; ++c) out[w * m + c] = sum[f.payoffPlayer[c] - 1];
    for (int c = m - 1; c >= 0; --c) {
      if (++at[c] < f.numStrats[c]) break;
      at[c] = 0;
    }
  }
}

template <class T>
bool SameTable(const Nfg &n, const std::vector<T> &plain) {
  for (int w = 1; w <= n.NumOutcomes(); ++w) {
    const NFOutcome *o = n.Outcomes()[w];
    for (int c = 1; c <= n.NumPlayers(); ++c)
      if (!(Convert<T>(o->Payoffs()[c]) == plain[static_cast<size_t>(w - 1) * n.NumPlayers() + c - 1]))
        return false;
  }
  return true;
}

// Race (bench/race.h) with the games built by ours destroyed after each
// iteration, untimed, so that every build starts from the same heap.
template <class Ours, class Peer, class Reset>
void RaceAndReset(benchmark::State &state, Ours &&ours, Peer &&peer, Reset &&reset, double ops) {
  using Clock = std::chrono::steady_clock;
  double oursTotal = 0, peerTotal = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours();
    const auto t1 = Clock::now();
    peer();
    const auto t2 = Clock::now();
    reset();
    const double o = std::chrono::duration<double>(t1 - t0).count();
    oursTotal += o;
    peerTotal += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(o);
  }
  const double per = 1e9 / (static_cast<double>(state.iterations()) * ops);
  state.counters["ours_ns"] = oursTotal * per;
  state.counters["peer_ns"] = peerTotal * per;
  state.counters["ratio"] = oursTotal / peerTotal;
}

template <class T>
void Run(benchmark::State &state, bool agent) {
  const int players = static_cast<int>(state.range(0));
  const int types = static_cast<int>(state.range(1));
  const int lottery = static_cast<int>(state.range(2));
  const bool exact = std::is_same_v<T, gRational>;
  auto e = Tree(players, types, !agent && players == 2, exact, lottery);
  std::unique_ptr<Nfg> probe(agent ? AgentForm(*e) : BuildReducedNfg(EFSupport(*e)));
  const FlatGame<T> flat = Flatten<T>(*e, agent ? nullptr : e->GetLexicon());
  std::vector<T> plain;
  PlainTable(flat, plain);
  if (!SameTable(*probe, plain)) {
    state.SkipWithError("the tables differ");
    return;
  }
  const double cells = probe->NumCells();
  probe.reset();
  std::unique_ptr<Nfg> built;
  RaceAndReset(
      state, [&] { built.reset(agent ? AgentForm(*e) : BuildReducedNfg(EFSupport(*e))); },
      [&] { PlainTable(flat, plain); }, [&] { built.reset(); }, cells);
  state.counters["cells"] = cells;
}

void BM_ReducedDouble(benchmark::State &state) { Run<double>(state, false); }
void BM_ReducedExact(benchmark::State &state) { Run<gRational>(state, false); }
void BM_AgentDouble(benchmark::State &state) { Run<double>(state, true); }
void BM_AgentExact(benchmark::State &state) { Run<gRational>(state, true); }

// Reduced: 2^(3c+2) cells with two players, 2^(c+3) with three.
// Agent: 2^(c+2) cells with two players, 2^(c+3) with three; the agent
// forms stop at 2^18 cells, since every outcome holds a payoff per agent
// (a million cells of 20 agents take over a gigabyte).
// Each size without and with a last draw over four outcomes.
#define SIZES(two, three)                                                                \
  ->ArgsProduct({{2}, {two[0], two[1], two[2]}, {0, 4}})                                 \
      ->ArgsProduct({{3}, {three[0], three[1], three[2]}, {0, 4}})
constexpr int kReduced2[] = {4, 5, 6}, kReduced3[] = {11, 14, 17};
constexpr int kAgent2[] = {12, 14, 16}, kAgent3[] = {11, 13, 15};

BENCHMARK(BM_ReducedDouble) SIZES(kReduced2, kReduced3)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReducedExact) SIZES(kReduced2, kReduced3)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AgentDouble) SIZES(kAgent2, kAgent3)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AgentExact) SIZES(kAgent2, kAgent3)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
