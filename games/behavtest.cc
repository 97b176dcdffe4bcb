// Equilibrium measures of behaviour profiles: the Liapunov value, the
// quantal-response objective, the largest regret, and the tests whether a
// profile that leaves some information sets open extends to an equilibrium.
//
// The extension tests write "the open sets can be filled in so that no
// deviation pays" as polynomial inequalities P >= 0 and hand them to
// IneqSolv over the unit box:
//   (1) variables: each personal set J at which big_supp has no action gets
//       one variable per action but its last, x[base(J) + k] standing for
//       the probability of action k; the last action stands for
//       1 - sum_k x[base(J) + k];
//   (2) simplex: 1 - sum_k x[base(J) + k] >= 0 for each such J;
//   (3) deviations: u_pl - sum_z w(z) * pay_pl(z) >= 0, where u_pl is the
//       profile's payoff, z runs over the terminal nodes whose path weight
//       w(z) is defined, and pay_pl(z) sums the outcomes of every node on
//       the path from the root to z, as u_pl does.
// The weights multiply, along the path, a factor per move (chance
// probability, profile probability, a variable of (1), or 1 for the
// deviator's own pure choices); a move the deviation excludes leaves w(z)
// undefined, and with it every terminal node below, so the sums are built
// by one walk from the root that skips such subtrees.

#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/gdouble.h"
#include "foundation/gmath.h"
#include "games/behav.h"
#include "poly/gpoly.h"
#include "poly/gpolylst.h"
#include "poly/gspace.h"
#include "poly/ineqsolv.h"
#include "poly/rectangl.h"
#include "poly/termorder.h"

namespace {

// Penalties of LiapValue and QreObjective.
constexpr int kNegativeWeight = 10000;  // per squared negative probability
constexpr int kSumWeight = 100;         // per squared distance of a set's sum from 1
// Beyond this exponent the logit weight continues linearly.
constexpr double kExponentBound = 500.0;
// Relative exponents below this give a weight that underflows to 0; they are
// taken as 0 without calling exp, which would report the underflow.
constexpr double kNegligibleExponent = -700.0;

double AsDouble(double x) { return x; }
double AsDouble(const gRational &x) { return x.ToDouble(); }
double AsDouble(const gNumber &x) { return x.ToDouble(); }

}  // namespace

// ------------------------------------------------------------ Liapunov, QRE, regret

template <class T>
T BehavProfile<T>::LiapValue() {
  ComputeConditionalActionValues();
  const T negativeWeight(kNegativeWeight), sumWeight(kSumWeight), one(1), zero(0);
  T L(0);
  for (const BehavInfoset &s : m_isets) {
    if (s.infoset->IsChanceInfoset()) continue;
    T avg(0), sum(0);
    for (int k = 0; k < s.numActions; ++k) {
      const BehavAction &a = m_actions[s.firstAction + k];
      const T &p = *a.prob;
      avg += p * a.value;
      sum += p;
      if (p < zero) L += negativeWeight * (p * p);
    }
    for (int k = 0; k < s.numActions; ++k) {
      const T d = m_actions[s.firstAction + k].value - avg;
      if (d > zero) L += d * d;
    }
    const T off = sum - one;
    L += sumWeight * (off * off);
  }
  return L;
}

template <class T>
double BehavProfile<T>::QreObjective(const gArray<double> &lambda, bool &clamped)
  requires std::is_same_v<T, double>
{
  ComputeConditionalActionValues();
  m_qreExponents.resize(m_actions.size());
  double Q = 0.0;
  for (const BehavInfoset &s : m_isets) {
    if (s.infoset->IsChanceInfoset()) continue;
    const double lam = lambda[s.infoset->GetPlayer()->GetNumber()];
    BehavAction *acts = m_actions.data() + s.firstAction;
    double *ex = m_qreExponents.data() + s.firstAction;
    double S = 0.0;
    for (int k = 0; k < s.numActions; ++k) {
      double e = lam * acts[k].value, m = 1.0;
      ex[k] = e;
      if (e > kExponentBound) {
        m = 1.0 + (e - kExponentBound);
        e = kExponentBound;
        clamped = true;
      } else if (e < -kExponentBound) {
        m = 1.0 + (e + kExponentBound);
        e = -kExponentBound;
        clamped = true;
      }
      const double w = gExp(e) * m;
      S += w;
      acts[k].value = w;
    }
    if (s.numActions > 0 && !(S > 0.0 && S <= DBL_MAX)) {
      // The linear continuation gave a sum that is zero, negative or
      // infinite: use the logit response it approaches, taken relative to
      // the largest exponent, whose weights sum to 1.
      double top = ex[0];
      for (int k = 1; k < s.numActions; ++k)
        if (ex[k] > top) top = ex[k];
      double total = 0.0;
      for (int k = 0; k < s.numActions; ++k) {
        const double d = ex[k] - top;
        const double w = d < kNegligibleExponent ? 0.0 : gExp(d);
        acts[k].value = w;
        total += w;
      }
      for (int k = 0; k < s.numActions; ++k) acts[k].value /= total;
      S = 1.0;
    }
    double sum = 0.0;
    for (int k = 0; k < s.numActions; ++k) {
      const double p = *acts[k].prob;
      sum += p;
      if (p < 0.0) Q += kNegativeWeight * (p * p);
      const double r = p - acts[k].value / S;
      Q += r * r;
    }
    const double off = 1.0 - sum;
    Q += kSumWeight * (off * off);
  }
  return Q;
}

template <class T>
T BehavProfile<T>::MaxRegret() {
  ComputeDerivedData();
  T best(0);
  for (const BehavAction &a : m_actions)
    if (a.regret > best) best = a.regret;
  return best;
}

// ------------------------------------------------------------ extension tests

namespace {

using Poly = gPoly<gDouble>;

// The variables of (1) and the polynomials built over them.
class ExtensionSpace {
 public:
  ExtensionSpace(const FullEfg &e, const EFSupport &big) : order(&space, lex) {
    int n = 0;
    base.resize(e.NumPlayers() + 1);
    open.resize(e.NumPlayers() + 1);
    for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
      const EFPlayer *p = e.Players()[pl];
      base[pl].assign(p->NumInfosets() + 1, 0);
      open[pl].assign(p->NumInfosets() + 1, false);
      for (int j = 1; j <= p->NumInfosets(); ++j) {
        const Infoset *s = p->GetInfoset(j);
        base[pl][j] = n;
        if (!big.HasActiveActionAt(s)) {
          open[pl][j] = true;
          n += s->NumActions() - 1;
        }
      }
    }
    space.AddVariables(n);
  }
  ExtensionSpace(const ExtensionSpace &) = delete;
  ExtensionSpace &operator=(const ExtensionSpace &) = delete;

  int Dimension() const { return space.Dmnsn(); }
  Poly Constant(double c) const { return Poly(&space, gDouble(c), &order); }
  // The probability of action b of an open set q: a variable, or one less
  // the set's variables for its last action.
  Poly ActionFactor(const Infoset *q, int b) const {
    const int pl = q->GetPlayer()->GetNumber(), j = q->GetNumber();
    if (b < q->NumActions()) return Poly(&space, base[pl][j] + b, 1, &order);
    Poly p = Constant(1.0);
    for (int k = 1; k < q->NumActions(); ++k) p -= Poly(&space, base[pl][j] + k, 1, &order);
    return p;
  }
  // (2), in the order of (1).
  void AddSimplexConstraints(const FullEfg &e, gPolyList<gDouble> &system) const {
    for (int pl = 1; pl <= e.NumPlayers(); ++pl)
      for (int j = 1; j <= e.Players()[pl]->NumInfosets(); ++j) {
        if (!open[pl][j]) continue;
        const Infoset *s = e.Players()[pl]->GetInfoset(j);
        system += ActionFactor(s, s->NumActions());
      }
  }
  const gSpace *Space() const { return &space; }
  const term_order *Order() const { return &order; }

 private:
  gSpace space;
  term_order order;
  std::vector<std::vector<int>> base;
  std::vector<std::vector<bool>> open;
};

// The later sets of the deviator after action a at I: the deviator's sets
// met at or below the child along a of any member of I, each placed before
// the first set already listed whose first member lies at or below one of
// its members.
gBlock<Infoset *> LaterInfosets(const Infoset *I, const Action *a) {
  gBlock<Infoset *> L;
  const EFPlayer *pl = I->GetPlayer();
  std::vector<const Node *> stack;
  for (int m = 1; m <= I->NumMembers(); ++m) {
    stack.push_back(I->GetMember(m)->GetChild(a->GetNumber()));
    while (!stack.empty()) {
      const Node *n = stack.back();
      stack.pop_back();
      Infoset *s = n->GetInfoset();
      if (!s) continue;
      if (s->GetPlayer() == pl && !L.Contains(s)) {
        int at = L.Length() + 1;
        for (int k = 1; k <= L.Length(); ++k)
          if (IsOnPathToNode(s, L[k]->GetMember(1))) {
            at = k;
            break;
          }
        L.Insert(s, at);
      }
      for (int k = n->NumChildren(); k >= 1; --k) stack.push_back(n->GetChild(k));
    }
  }
  return L;
}

// The continuations of the deviator over L: per set an action number, or 0
// when the set is not reached. A set gets an action exactly when every
// earlier set of L on the path to its first member has one and that action
// is on the path. Advanced like an odometer, the last set fastest.
class Continuations {
 public:
  explicit Continuations(const gBlock<Infoset *> &later) : L(later), assigned(later.Length() + 1, 0) {
    const int m = L.Length();
    above.assign(m + 1, std::vector<char>(m + 1, 0));
    for (int j = 1; j <= m; ++j)
      for (int k = 1; k < j; ++k) above[k][j] = IsOnPathToNode(L[k], L[j]->GetMember(1));
    Decide(1);
  }

  // The assigned action number of set j of L (0: none).
  int Assigned(int j) const { return assigned[j]; }
  // Steps to the next continuation; false after the last.
  bool Advance() {
    for (int j = L.Length(); j >= 1; --j) {
      if (assigned[j] > 0 && assigned[j] < L[j]->NumActions()) {
        ++assigned[j];
        Decide(j + 1);
        return true;
      }
    }
    return false;
  }

 private:
  void Decide(int from) {
    for (int j = from; j <= L.Length(); ++j) {
      bool due = true;
      for (int k = 1; k < j && due; ++k) {
        if (!above[k][j]) continue;
        due = assigned[k] > 0 && IsOnPathToNode(L[k]->GetAction(assigned[k]), L[j]->GetMember(1));
      }
      assigned[j] = due ? 1 : 0;
    }
  }

  const gBlock<Infoset *> &L;
  std::vector<int> assigned;
  std::vector<std::vector<char>> above;  // above[k][j]: L[k] on the path to L[j]'s first member
};

// The deviation sum of player pl against deviation a at I; L and the
// continuation c fix the deviator's later choices (both empty for the agent
// form). prob gives the profile's probability of a support action.
template <class ProbOf>
Poly DeviationSum(const FullEfg &e, ExtensionSpace &vars, const EFSupport &big_supp, int pl,
                  const Infoset *I, const Action *a, const gBlock<Infoset *> &L,
                  const Continuations *c, const ProbOf &prob) {
  std::unordered_map<const Infoset *, int> inL;
  for (int j = 1; j <= L.Length(); ++j) inL[L[j]] = j;
  Poly sum = vars.Constant(0.0);
  struct Item {
    const Node *node;
    Poly weight;
    double pay;  // pl's outcomes on the path so far
  };
  std::vector<Item> stack;
  stack.push_back({e.RootNode(), vars.Constant(1.0), 0.0});
  while (!stack.empty()) {
    Item it = std::move(stack.back());
    stack.pop_back();
    const Node *n = it.node;
    if (const EFOutcome *o = n->GetOutcome()) it.pay += o->Payoffs()[pl].ToDouble();
    const Infoset *q = n->GetInfoset();
    if (!q) {
      if (it.pay != 0.0) {
        it.weight *= gDouble(it.pay);
        sum += it.weight;
      }
      continue;
    }
    // Children pushed last first, so that terminal nodes are met in
    // preorder.
    for (int k = n->NumChildren(); k >= 1; --k) {
      const Action *b = q->GetAction(k);
      Item child{n->GetChild(k), it.weight, it.pay};
      if (q->IsChanceInfoset()) {
        child.weight *= gDouble(e.ChanceProb(b).ToDouble());
      } else if (auto f = inL.find(q); f != inL.end()) {
        if (c->Assigned(f->second) != k) continue;
      } else if (big_supp.HasActiveActionAt(q)) {
        if (q == I) {
          if (b != a) continue;
        } else {
          if (!big_supp.Contains(b)) continue;
          child.weight *= gDouble(prob(b));
        }
      } else {
        child.weight *= vars.ActionFactor(q, k);
      }
      stack.push_back(std::move(child));
    }
  }
  return sum;
}

}  // namespace

template <class T>
T BehavProfile<T>::ProbOrZero(const Action *a) const {
  if (!m_support.Contains(a)) return T(0);
  return *m_actions[ActionIndex(a)].prob;
}

template <class T>
bool BehavProfile<T>::ExtendsToNash(const EFSupport &little_supp, const EFSupport &big_supp,
                                    gStatus &m_status) {
  return Extends(little_supp, big_supp, m_status, true);
}

template <class T>
bool BehavProfile<T>::ExtendsToANFNash(const EFSupport &little_supp, const EFSupport &big_supp,
                                       gStatus &m_status) {
  return Extends(little_supp, big_supp, m_status, false);
}

template <class T>
bool BehavProfile<T>::Extends(const EFSupport &little_supp, const EFSupport &big_supp,
                              gStatus &m_status, bool later) {
  CheckGame();
  const FullEfg &e = *m_game;
  ExtensionSpace vars(e, big_supp);
  gPolyList<gDouble> system(vars.Space(), vars.Order());
  vars.AddSimplexConstraints(e, system);

  // Player pl's payoff less the deviation sum against deviation a at I.
  auto prob = [this](const Action *b) { return AsDouble(ProbOrZero(b)); };
  auto deviation = [&](int pl, const Infoset *I, const Action *a, const gBlock<Infoset *> &L,
                       const Continuations *c) {
    const Poly sum = DeviationSum(e, vars, big_supp, pl, I, a, L, c, prob);
    Poly p = vars.Constant(AsDouble(Payoff(pl)));
    p -= sum;
    return p;
  };

  for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
    const EFPlayer *player = e.Players()[pl];
    for (int i = 1; i <= player->NumInfosets(); ++i) {
      const Infoset *I = player->GetInfoset(i);
      if (!little_supp.IsReachable(I)) continue;
      for (int k = 1; k <= I->NumActions(); ++k) {
        const Action *a = I->GetAction(k);
        if (little_supp.Contains(a)) continue;
        if (!later) {
          system += deviation(pl, I, a, gBlock<Infoset *>(), nullptr);
          continue;
        }
        const gBlock<Infoset *> L = LaterInfosets(I, a);
        Continuations c(L);
        do {
          system += deviation(pl, I, a, L, &c);
        } while (c.Advance());
      }
    }
  }

  const int n = vars.Dimension();
  gVector<gDouble> lower(n), upper(n), sample(n);
  for (int j = 1; j <= n; ++j) {
    lower[j] = gDouble(0.0);
    upper[j] = gDouble(1.0);
  }
  gRectangle<gDouble> box(lower, upper);
  IneqSolv<gDouble> solver(system, m_status);
  return solver.SolutionExists(box, sample);
}

template double BehavProfile<double>::LiapValue();
template gRational BehavProfile<gRational>::LiapValue();
template gNumber BehavProfile<gNumber>::LiapValue();
template double BehavProfile<double>::QreObjective(const gArray<double> &, bool &);
template double BehavProfile<double>::MaxRegret();
template gRational BehavProfile<gRational>::MaxRegret();
template gNumber BehavProfile<gNumber>::MaxRegret();
template bool BehavProfile<double>::ExtendsToNash(const EFSupport &, const EFSupport &, gStatus &);
template bool BehavProfile<gRational>::ExtendsToNash(const EFSupport &, const EFSupport &,
                                                     gStatus &);
template bool BehavProfile<gNumber>::ExtendsToNash(const EFSupport &, const EFSupport &,
                                                   gStatus &);
template bool BehavProfile<double>::ExtendsToANFNash(const EFSupport &, const EFSupport &,
                                                     gStatus &);
template bool BehavProfile<gRational>::ExtendsToANFNash(const EFSupport &, const EFSupport &,
                                                        gStatus &);
template bool BehavProfile<gNumber>::ExtendsToANFNash(const EFSupport &, const EFSupport &,
                                                      gStatus &);
template bool BehavProfile<double>::Extends(const EFSupport &, const EFSupport &, gStatus &, bool);
template bool BehavProfile<gRational>::Extends(const EFSupport &, const EFSupport &, gStatus &,
                                               bool);
template bool BehavProfile<gNumber>::Extends(const EFSupport &, const EFSupport &, gStatus &,
                                             bool);
template double BehavProfile<double>::ProbOrZero(const Action *) const;
template gRational BehavProfile<gRational>::ProbOrZero(const Action *) const;
template gNumber BehavProfile<gNumber>::ProbOrZero(const Action *) const;
